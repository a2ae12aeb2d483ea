// The help window on the built help file: topics, pictures, links, back and forward, the
// contents tree, and one German sentence for a missing file or topic.
#include "help/HelpWindow.h"

#include "TestMain.h"
#include "TestPaths.h"
#include "support/HeardNotices.h"
#include "support/TemporaryFolder.h"
#include "unit/help/CraftedHelpFiles.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <sys/stat.h>

class HelpWindowTest : public QObject {
    Q_OBJECT

private:
    std::string helpFile = FISKALO_HELP_FILE;
    std::unique_ptr<HelpWindowViewer> viewer;

    HelpWindow& show(int context)
    {
        viewer->showTopic(context);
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
        QTest::newRow("installed plug-ins") << 80 << "/plugins.html"
                                            << "PlugIns";
    }

    void contextsOpenTheirPages()
    {
        QFETCH(int, context);
        QFETCH(QString, page);
        QFETCH(QString, heading);
        HelpWindow& window = show(context);
        QVERIFY(window.isVisible());
        QCOMPARE(QString::fromStdString(window.currentPage()), page);
        QVERIFY(window.Browser->toPlainText().startsWith(heading));
        QCOMPARE(window.ContentsTree->currentItem()->data(0, Qt::UserRole).toString(), page);
    }

    void picturesComeFromTheFile()
    {
        HelpWindow& window = show(40);
        const QVariant picture = window.Browser->document()->resource(
            QTextDocument::ImageResource, QUrl(QStringLiteral("chm:/bilder/hauptfenster.png")));
        QVERIFY(picture.isValid());
        QVERIFY(!qvariant_cast<QImage>(picture).isNull());
        QVERIFY(qvariant_cast<QImage>(picture).width() > 1); // the real one, not a stand-in
        // Never null, and a picture only when the file holds one: on a null value or on bytes
        // that are no picture, Qt would read the name from the disk itself.
        for (const char* outside : {"https://example.org/x.png", "file:///dev/zero",
                                    "chm:/fehlt.png", "/etc/hostname", "../../x.png"}) {
            const QVariant nothing = window.Browser->loadResource(
                QTextDocument::ImageResource, QUrl(QString::fromLatin1(outside)));
            QVERIFY2(qvariant_cast<QImage>(nothing).size() == QSize(1, 1), outside);
        }
        const QVariant page = window.Browser->loadResource(
            QTextDocument::HtmlResource, QUrl(QStringLiteral("file:///etc/hostname")));
        QVERIFY(!page.isNull() && page.toString().isEmpty());
    }

    // A page naming an endless device, a pipe nobody writes and a picture on the disk: shown,
    // and nothing of them read (reading either of the first two would never end).
    void pagesLoadNothingFromOutsideTheFile()
    {
        TemporaryFolder folder;
        const std::string picture = folder.file("bild.png");
        const std::string pipe = folder.file("rohr");
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(picture)));
        QCOMPARE(::mkfifo(pipe.c_str(), 0600), 0);
        std::string text = crafted::outsidePage(picture);
        text.insert(text.find("</body>"),
                    "<img src=\"file://" + pipe + "\"><img src=\"" + pipe + "\">");
        crafted::Layout layout;
        layout.objects = crafted::pageObjects("index.html", text);
        folder.write("aussen.chm", crafted::layoutBytes(layout));
        helpFile = folder.file("aussen.chm");

        HelpWindow& window = show(40);
        QCOMPARE(window.currentPage(), std::string("/index.html"));
        QVERIFY(window.Browser->toPlainText().startsWith(QStringLiteral("Startseite")));
        QTextDocument* document = window.Browser->document();
        for (const std::string& name : {"file://" + picture, "chm:" + picture, "file://" + pipe,
                                        std::string("file:///dev/zero")}) {
            const QVariant value = document->resource(QTextDocument::ImageResource,
                                                      QUrl(QString::fromStdString(name)));
            QVERIFY2(qvariant_cast<QImage>(value).size() == QSize(1, 1), name.c_str());
        }
        // A copy of the page: every format the clipboard offers is made at once (reading the
        // pipe would never return).
        window.activateWindow();
        window.Browser->setFocus();
        QTest::keyClick(window.Browser, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window.Browser, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied != nullptr);
        QVERIFY(copied->text().startsWith(QStringLiteral("Startseite")));
        for (const QString& format : copied->formats()) {
            (void)copied->data(format);
        }
    }

    // Links to a local file, to the network and to a page the file lacks are not followed:
    // the page stays as it is, with nothing in the history.
    void linksLeadOnlyToPagesOfTheFile()
    {
        TemporaryFolder folder;
        crafted::Layout layout;
        layout.objects = crafted::pageObjects("index.html", crafted::outsidePage("/nirgends.png"));
        folder.write("links.chm", crafted::layoutBytes(layout));
        helpFile = folder.file("links.chm");
        HelpWindow& window = show(40);
        const QString shown = window.Browser->toPlainText();
        QVERIFY(shown.startsWith(QStringLiteral("Startseite")));
        window.activateWindow();
        window.Browser->setFocus();
        int index = 0;
        for (const char* link : {"Datei", "Netz", "Fehlt"}) {
            window.Browser->moveCursor(QTextCursor::Start);
            for (int tab = 0; tab <= index; ++tab) {
                QTest::keyClick(window.Browser, Qt::Key_Tab);
            }
            ++index;
            QCOMPARE(window.Browser->textCursor().selectedText(), QString::fromLatin1(link));
            QTest::keyClick(window.Browser, Qt::Key_Return);
            QCOMPARE(window.currentPage(), std::string("/index.html"));
            QCOMPARE(window.Browser->toPlainText(), shown);
            QVERIFY(!window.BackButton->isEnabled());
        }
    }

    // Every crafted file: shown, or one German sentence; never a crash or a hang.
    void craftedFilesAreShownOrRefused()
    {
        TemporaryFolder folder;
        for (const crafted::CraftedFile& file : crafted::craftedFiles()) {
            folder.write(file.name, file.bytes);
            helpFile = folder.file(file.name);
            HelpWindow& window = show(40);
            const QString text = window.Browser->toPlainText();
            const QString path = QString::fromStdString(helpFile);
            switch (file.outcome) {
            case crafted::Outcome::Shown:
                QCOMPARE(window.currentPage(), std::string("/index.html"));
                QVERIFY2(text.startsWith(QStringLiteral("Startseite")), file.name.c_str());
                break;
            case crafted::Outcome::Missing:
                QCOMPARE(text, QStringLiteral("Das Hilfethema 40 ist in der Hilfedatei \"%1\" "
                                              "nicht enthalten.")
                                   .arg(path));
                break;
            case crafted::Outcome::Refused:
                QVERIFY2(text.startsWith(QStringLiteral("Die Hilfedatei \"%1\"").arg(path)),
                         file.name.c_str());
                break;
            }
        }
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
        QCOMPARE(window.currentPage(), std::string("/einstellungen.html"));
        QVERIFY(window.BackButton->isEnabled());
        window.BackButton->click();
        QCOMPARE(window.currentPage(), std::string("/hauptfenster.html"));
        QVERIFY(window.ForwardButton->isEnabled());
        window.ForwardButton->click();
        QCOMPARE(window.currentPage(), std::string("/einstellungen.html"));
    }

    // Read line by line by keyboard: the caret moves, the page stays as it is.
    void pageHasAKeyboardCaret()
    {
        HelpWindow& window = show(40);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        HelpBrowser* page = window.Browser;
        QVERIFY(page->hasFocus());
        const QString before = page->toPlainText();
        const int start = page->textCursor().position();
        QTest::keyClick(page, Qt::Key_Down);
        QVERIFY2(page->textCursor().position() > start, "Down did not move the caret");
        QTest::keyClicks(page, "x");
        QCOMPARE(page->toPlainText(), before);
        QCOMPARE(window.currentPage(), std::string("/hauptfenster.html"));
    }

    // Only entries with pages under them are told as open or closed.
    void onlyEntriesWithChildrenOpen()
    {
        HelpWindow& window = show(40);
        QTreeWidget* tree = window.ContentsTree;
        QAccessibleTableInterface* table =
            QAccessible::queryAccessibleInterface(tree)->tableInterface();
        QVERIFY(table != nullptr);
        int row = 0;
        int parents = 0;
        for (QTreeWidgetItemIterator item(tree); *item; ++item, ++row) {
            const bool hasChildren = (*item)->childCount() > 0;
            parents += hasChildren ? 1 : 0;
            QAccessibleInterface* cell = table->cellAt(row, 0);
            QVERIFY(cell != nullptr);
            QCOMPARE(cell->text(QAccessible::Name), (*item)->text(0));
            QCOMPARE(bool(cell->state().expandable), hasChildren);
            QCOMPARE(bool(cell->state().expanded), hasChildren);
        }
        QCOMPARE(parents, 2); // precondition: the file has entries of both kinds
    }

    // Back and forward name the page they lead to: the keyboard stays on the button.
    void backAndForwardTellThePage()
    {
        HeardNotices heard;
        HelpWindow& window = show(40);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The buttons are read by their words; the arrows are for the eye.
        QCOMPARE(window.ForwardButton->text(), QStringLiteral("&Vorwärts ▶"));
        QCOMPARE(
            QAccessible::queryAccessibleInterface(window.ForwardButton)->text(QAccessible::Name),
            QStringLiteral("Vorwärts"));
        QCOMPARE(QAccessible::queryAccessibleInterface(window.BackButton)->text(QAccessible::Name),
                 QStringLiteral("Zurück"));

        window.Browser->setFocus();
        QTest::keyClick(window.Browser, Qt::Key_Tab);
        QTest::keyClick(window.Browser, Qt::Key_Return);
        QCOMPARE(window.currentPage(), std::string("/einstellungen.html"));
        heard.clear();
        window.BackButton->click();
        QCOMPARE(window.currentPage(), std::string("/hauptfenster.html"));
        QCOMPARE(heard.all(), QStringList{QStringLiteral("Das Hauptfenster")});
        heard.clear();
        window.ForwardButton->click();
        QCOMPARE(window.currentPage(), std::string("/einstellungen.html"));
        QCOMPARE(heard.all(), QStringList{QStringLiteral("Die Einstellungen")});
    }

    // A link and Return in the contents tell the page they lead to, once; the window's own
    // opening is told by its focus. A notice told is gone when the window closes, so opening
    // it again tells nothing old.
    void everyPageChangeIsToldOnce()
    {
        HeardNotices heard;
        HelpWindow& window = show(40);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(heard.all(), QStringList{});

        window.Browser->setFocus();
        QTest::keyClick(window.Browser, Qt::Key_Tab);
        QTest::keyClick(window.Browser, Qt::Key_Return);
        QCOMPARE(window.currentPage(), std::string("/einstellungen.html"));
        QCOMPARE(heard.all(), QStringList{QStringLiteral("Die Einstellungen")});

        heard.clear();
        QTreeWidgetItem* keys = nullptr;
        for (QTreeWidgetItemIterator item(window.ContentsTree); *item; ++item) {
            if ((*item)->text(0) == QLatin1String("Bedienung mit der Tastatur")) {
                keys = *item;
            }
        }
        QVERIFY(keys != nullptr);
        window.ContentsTree->setFocus(Qt::TabFocusReason);
        window.ContentsTree->setCurrentItem(keys);
        QTest::keyClick(window.ContentsTree, Qt::Key_Return);
        QCOMPARE(window.currentPage(), std::string("/tastatur.html"));
        QCOMPARE(heard.all(), QStringList{QStringLiteral("Bedienung mit der Tastatur")});

        window.close();
        heard.clear();
        show(40);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(heard.all(), QStringList{});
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
        QCOMPARE(window.currentPage(), std::string("/einstellungen.html"));
    }

    void oneWindowReused()
    {
        HelpWindow* first = &show(40);
        HelpWindow* second = &show(60);
        QCOMPARE(first, second);
        QCOMPARE(second->currentPage(), std::string("/einstellungen.html"));
    }

    void escapeClosesTheWindow()
    {
        HelpWindow& window = show(40);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(window.Browser, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }

    void aboveAnOpenerThatStaysOnTop()
    {
        // Opened from a window that stays on top, the help would land behind it.
        for (const bool onTop : {true, false, true}) {
            QWidget opener;
            opener.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
            opener.show();
            QVERIFY(QTest::qWaitForWindowActive(&opener));
            HelpWindow& window = show(40);
            QCOMPARE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
            QVERIFY(window.isVisible());
        }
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
        QCOMPARE(window.currentPage(), std::string());
        // The file is fine again: the next request shows the topic.
        helpFile = FISKALO_HELP_FILE;
        QCOMPARE(show(40).currentPage(), std::string("/hauptfenster.html"));
    }
};

FISKALO_GUI_TEST_MAIN(HelpWindowTest)
#include "HelpWindowTest.moc"
