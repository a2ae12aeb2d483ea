// The help window on the built help file: topics, pictures, links, back and forward, the
// contents tree, and one German sentence for a missing file or topic.
#include "help/HelpWindow.h"

#include "TestMain.h"
#include "support/TemporaryFolder.h"

#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

class HelpWindowTest : public QObject {
    Q_OBJECT

private:
    std::string helpFile = FISKALO_HELP_FILE;
    std::unique_ptr<HelpWindowViewer> viewer;

    HelpWindow& show(int context)
    {
        viewer->ShowTopic(context);
        return *viewer->window();
    }

private slots:
    void init()
    {
        helpFile = FISKALO_HELP_FILE;
        viewer = std::make_unique<HelpWindowViewer>([this] { return helpFile; });
    }

    void cleanup() { viewer.reset(); }

    void contextsOpenTheirPages_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("heading");
        QTest::newRow("about box") << 20 << "/info.html"
                                   << "Über das Programm";
        QTest::newRow("main window") << 40 << "/hauptfenster.html"
                                     << "Das Hauptfenster";
        QTest::newRow("settings") << 60 << "/einstellungen.html"
                                  << "Die Einstellungen";
    }

    void contextsOpenTheirPages()
    {
        QFETCH(int, context);
        QFETCH(QString, page);
        QFETCH(QString, heading);
        HelpWindow& window = show(context);
        QVERIFY(window.isVisible());
        QCOMPARE(QString::fromStdString(window.CurrentPage()), page);
        QVERIFY(window.Browser->toPlainText().startsWith(heading));
        QCOMPARE(window.ContentsTree->currentItem()->data(0, Qt::UserRole).toString(), page);
    }

    void picturesComeFromTheFile()
    {
        HelpWindow& window = show(40);
        const QVariant picture = window.Browser->document()->resource(
            QTextDocument::ImageResource, QUrl(QStringLiteral("chm:/bilder/hauptfenster.png")));
        QVERIFY(picture.isValid());
        QVERIFY(!window.Browser
                     ->loadResource(QTextDocument::ImageResource,
                                    QUrl(QStringLiteral("https://example.org/x.png")))
                     .isValid());
    }

    void linksBackAndForward()
    {
        HelpWindow& window = show(40);
        QVERIFY(!window.BackButton->isEnabled());
        // Follows the page's first link, by keyboard, as a reader without a mouse does.
        window.activateWindow();
        window.Browser->setFocus();
        QTest::keyClick(window.Browser, Qt::Key_Tab);
        QTest::keyClick(window.Browser, Qt::Key_Return);
        QCOMPARE(window.CurrentPage(), std::string("/einstellungen.html"));
        QVERIFY(window.BackButton->isEnabled());
        window.BackButton->click();
        QCOMPARE(window.CurrentPage(), std::string("/hauptfenster.html"));
        QVERIFY(window.ForwardButton->isEnabled());
        window.ForwardButton->click();
        QCOMPARE(window.CurrentPage(), std::string("/einstellungen.html"));
    }

    void contentsTreeOpensPages()
    {
        HelpWindow& window = show(40);
        QTreeWidget* tree = window.ContentsTree;
        QCOMPARE(tree->topLevelItemCount(), 8);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("Überblick"));
        QTreeWidgetItem* settings = tree->topLevelItem(2);
        QCOMPARE(settings->text(0), QStringLiteral("Die Einstellungen"));
        emit tree->itemClicked(settings, 0);
        QCOMPARE(window.CurrentPage(), std::string("/einstellungen.html"));
    }

    void oneWindowReused()
    {
        HelpWindow* first = &show(40);
        HelpWindow* second = &show(60);
        QCOMPARE(first, second);
        QCOMPARE(second->CurrentPage(), std::string("/einstellungen.html"));
    }

    void problemsAreOneGermanSentence_data()
    {
        QTest::addColumn<QString>("file"); // "" for the built file
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("expected"); // %1 is the file's path
        QTest::newRow("missing file") << "fehlt.chm" << 40
                                      << "Die Hilfedatei \"%1\" fehlt oder ist keine lesbare "
                                         "Hilfedatei.";
        QTest::newRow("garbage") << "kaputt.chm" << 40
                                 << "Die Hilfedatei \"%1\" fehlt oder ist keine lesbare "
                                    "Hilfedatei.";
        QTest::newRow("unknown topic") << "" << 99
                                       << "Das Hilfethema 99 ist in der Hilfedatei \"%1\" nicht "
                                          "enthalten.";
    }

    void problemsAreOneGermanSentence()
    {
        QFETCH(QString, file);
        QFETCH(int, context);
        QFETCH(QString, expected);
        TemporaryFolder folder;
        folder.write("kaputt.chm", std::string(3000, '\x7f'));
        if (!file.isEmpty()) {
            helpFile = folder.path() + file.toStdString();
        }
        HelpWindow& window = show(context);
        QCOMPARE(window.Browser->toPlainText(), expected.arg(QString::fromStdString(helpFile)));
        QCOMPARE(window.CurrentPage(), std::string());
        // The file is fine again: the next request shows the topic.
        helpFile = FISKALO_HELP_FILE;
        QCOMPARE(show(40).CurrentPage(), std::string("/hauptfenster.html"));
    }
};

FISKALO_GUI_TEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
