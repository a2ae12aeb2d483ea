// What a screen reader is told by rich text: the about box's texts with their links, and the
// help window with its page. Links are children that a screen reader presses; a press takes
// the path of a click, and reading never loads anything the text names.
#include "FormFixture.h"
#include "TestMain.h"
#include "TestPaths.h"
#include "common/MakerData.h"
#include "controls/RichTextAccessible.h"
#include "controls/THTMLStaticText.h"
#include "help/HelpWindow.h"
#include "info/Unit15.h"
#include "info/Unit_about.h"
#include "platform/QtEmbeddedResource.h"
#include "support/OnNextModal.h"
#include "support/TemporaryFolder.h"
#include "unit/help/CraftedHelpFiles.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

QAccessibleInterface* accessibleOf(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString wholeText(QAccessibleInterface* accessible)
{
    QAccessibleTextInterface* text = accessible->textInterface();
    return text != nullptr ? text->text(0, text->characterCount()) : QStringLiteral("<kein Text>");
}

// "name>target" of every link child, in order; each is checked to be a link with a press.
QStringList linkChildren(QAccessibleInterface* accessible)
{
    QStringList found;
    for (int i = 0; i < accessible->childCount(); ++i) {
        QAccessibleInterface* link = accessible->child(i);
        if (link == nullptr || link->role() != QAccessible::Link || link->parent() != accessible ||
            accessible->indexOfChild(link) != i || link->actionInterface() == nullptr ||
            !link->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction())) {
            found.append(QStringLiteral("<kein Link an %1>").arg(i));
            continue;
        }
        found.append(link->text(QAccessible::Name) + QLatin1Char('>') +
                     static_cast<RichTextLinkAccessible*>(link)->link().target);
    }
    return found;
}

QAccessibleInterface* linkNamed(QAccessibleInterface* accessible, const QString& name)
{
    for (int i = 0; i < accessible->childCount(); ++i) {
        if (accessible->child(i)->text(QAccessible::Name) == name) {
            return accessible->child(i);
        }
    }
    return nullptr;
}

// A press as a screen reader sends it; it is carried out from the event loop, like a click.
void pressLink(QAccessibleInterface* link)
{
    QVERIFY(link != nullptr);
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// Opens and reads of files, as inotify reports them.
class FileWatch {
public:
    FileWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~FileWatch() { ::close(m_fd); }
    bool add(const std::string& path)
    {
        return m_fd >= 0 && inotify_add_watch(m_fd, path.c_str(), IN_OPEN | IN_ACCESS) >= 0;
    }
    int events()
    {
        alignas(inotify_event) char buffer[4096];
        int count = 0;
        for (ssize_t size; (size = ::read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                ++count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    int m_fd;
};

} // namespace

class RichTextAccessibilityTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FormFixture> fixture;
    std::string helpFile = FISKALO_HELP_FILE;
    std::unique_ptr<HelpWindowViewer> viewer;

    std::unique_ptr<TAbout> about()
    {
        const AboutServices services{fixture->messages,
                                     fixture->logs,
                                     fixture->urls,
                                     *fixture->clipboard,
                                     fixture->systemInfo,
                                     RegionalSettings::German().decimalSeparator,
                                     nullptr,
                                     termsOfUseResource};
        return std::make_unique<TAbout>(services, "2.1");
    }

    HelpWindow& showHelp(int context)
    {
        viewer->showTopic(context);
        return *viewer->window();
    }

private slots:
    void init()
    {
        fixture = std::make_unique<FormFixture>();
        TApplication::instance()->setMessageService(&fixture->messages);
        helpFile = FISKALO_HELP_FILE;
        viewer = std::make_unique<HelpWindowViewer>([this] { return helpFile; });
    }

    void cleanup()
    {
        viewer.reset();
        TApplication::instance()->setMessageService(nullptr);
        fixture.reset();
    }

    void htmlTextReadsWithItsLinks_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("two links, one target")
            << QStringList{QStringLiteral("Rechte<BR>"), QStringLiteral("<BR>"),
                           QStringLiteral("Die <a href=\"1\">Nutzungsbedingungen</a> können Sie "
                                          "<a href=\"1\">hier einsehen</a>.")}
            << QStringLiteral("Rechte\n\nDie Nutzungsbedingungen können Sie hier einsehen.")
            << QStringList{QStringLiteral("Nutzungsbedingungen>1"),
                           QStringLiteral("hier einsehen>1")};
        QTest::newRow("link of bold and plain pieces is one")
            << QStringList{QStringLiteral("<a href=\"x\">Per <b>Post</b></a><a href=\"y\">"
                                          "Fax</a>")}
            << QStringLiteral("Per PostFax")
            << QStringList{QStringLiteral("Per Post>x"), QStringLiteral("Fax>y")};
        QTest::newRow("picture reads as its words")
            << QStringList{QStringLiteral("A <img src=\"bild.png\" alt=\"ein Bild\"> B "
                                          "<img src=\"leer.png\"><a href=\"1\"><img "
                                          "src=\"k.png\" alt=\"Knopf\"></a>")}
            << QStringLiteral("A ein Bild B Knopf") << QStringList{QStringLiteral("Knopf>1")};
        QTest::newRow("no text") << QStringList{} << QString() << QStringList{};
    }

    void htmlTextReadsWithItsLinks()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, text);
        QFETCH(QStringList, links);
        THTMLStaticText label;
        label.setHTMLText(lines);
        QAccessibleInterface* accessible = accessibleOf(&label);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->role(), QAccessible::StaticText);
        QCOMPARE(wholeText(accessible), text);
        QCOMPARE(accessible->text(QAccessible::Name), text.simplified());
        QCOMPARE(linkChildren(accessible), links);
        // The last line, asked for at the very end (the question that loops in a line edit).
        QAccessibleTextInterface* reading = accessible->textInterface();
        int start = -9;
        int end = -9;
        const QString last = reading->textAtOffset(reading->characterCount(),
                                                   QAccessible::LineBoundary, &start, &end);
        QCOMPARE(last, text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1));
        QCOMPARE(end, int(text.size()));
        QVERIFY(accessible->child(int(links.size())) == nullptr);
    }

    // A changed text gives new children; a child of the old text is no longer valid.
    void changedTextReplacesTheLinks()
    {
        THTMLStaticText label;
        label.setHTMLText({QStringLiteral("<a href=\"a\">alt</a>")});
        QAccessibleInterface* accessible = accessibleOf(&label);
        QAccessibleInterface* old = accessible->child(0);
        QVERIFY(old->isValid());
        label.setHTMLText({QStringLiteral("<a href=\"b\">neu</a> und <a href=\"c\">mehr</a>")});
        QVERIFY(!old->isValid());
        QCOMPARE(linkChildren(accessible), (QStringList{"neu>b", "mehr>c"}));
    }

    // The about box's links: a press does what a click does, through the box's own handlers
    // and their checks, also for an address the box does not know.
    void aboutLinksOpenAsAClickDoes()
    {
        auto box = about();
        QCOMPARE(linkChildren(accessibleOf(box->HTMLStaticText1)),
                 (QStringList{"Nutzungsbedingungen>1", "hier einsehen>1"}));
        pressLink(
            linkNamed(accessibleOf(box->HTMLStaticText2),
                      QString::fromStdString(std::string(MakerData::HomePageAddress)).chopped(1)));
        pressLink(accessibleOf(box->HTMLStaticText3)->child(0));
        QVERIFY(fixture->urls.opened.empty()); // not inside the screen reader's call
        QTRY_COMPARE(fixture->urls.opened,
                     (std::vector<std::string>{std::string(MakerData::HomePageAddress),
                                               "mailto:" + std::string(MakerData::MailAddress)}));

        fixture->urls.result = 2;
        pressLink(accessibleOf(box->HTMLStaticText2)->child(0));
        QTRY_COMPARE(fixture->messages.messages.size(), size_t(1));
        QCOMPARE(fixture->messages.messages[0].text,
                 std::string("Es ist ein Fehler beim Starten des Browsers aufgetreten."));

        // The terms link opens the viewer; the press returns before the dialog does.
        bool viewerShown = false;
        pressLink(accessibleOf(box->HTMLStaticText1)->child(1));
        onNextModal<TNutzung>([&viewerShown](TNutzung& viewer) {
            viewerShown = true;
            viewer.close();
        });
        QTRY_VERIFY(viewerShown);

        // A link to elsewhere goes to the same handler, which opens only its own address.
        fixture->urls.opened.clear();
        box->HTMLStaticText2->setHTMLText(
            {QStringLiteral("<a href=\"https://anderswo.example/\">anderswo</a>")});
        QSignalSpy anchors(box->HTMLStaticText2, &THTMLStaticText::anchorClick);
        pressLink(accessibleOf(box->HTMLStaticText2)->child(0));
        QTRY_COMPARE(anchors.size(), 1);
        QCOMPARE(anchors.at(0).at(0).toString(), QStringLiteral("https://anderswo.example/"));
        QVERIFY(fixture->urls.opened.empty());
    }

    // Qt lets Tab walk through a label's links and Return follow one; the focused link is
    // the one a screen reader finds focused.
    void labelLinksAreReachedByKeyboard()
    {
        QWidget window;
        auto* before = new QLineEdit(&window);
        auto* label = new THTMLStaticText(&window);
        auto* after = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(label);
        layout->addWidget(after);
        label->setHTMLText({QStringLiteral("Die <a href=\"1\">erste</a> und <a href=\"2\">"
                                           "zweite</a>.")});
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus();
        QSignalSpy anchors(label, &THTMLStaticText::anchorClick);
        QAccessibleInterface* accessible = accessibleOf(label);
        // The first Tab reaches the label as a whole, the next ones its links.
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(label->hasFocus());
        QVERIFY(label->selectedText().isEmpty());
        QVERIFY(!accessible->child(0)->state().focused);
        QTest::keyClick(label, Qt::Key_Tab);
        QCOMPARE(label->selectedText(), QStringLiteral("erste"));
        QVERIFY(accessible->child(0)->state().focused);
        QVERIFY(!accessible->child(1)->state().focused);
        QTest::keyClick(label, Qt::Key_Tab);
        QCOMPARE(label->selectedText(), QStringLiteral("zweite"));
        QVERIFY(accessible->child(1)->state().focused);
        QTest::keyClick(label, Qt::Key_Return);
        QCOMPARE(anchors.size(), 1);
        QCOMPARE(anchors.at(0).at(0).toString(), QStringLiteral("2"));
        QTest::keyClick(label, Qt::Key_Backtab);
        QCOMPARE(label->selectedText(), QStringLiteral("erste"));
        QTest::keyClick(label, Qt::Key_Tab);
        QTest::keyClick(label, Qt::Key_Tab);
        QVERIFY(after->hasFocus());
    }

    // Reading the text, its links and their places loads none of the files the text names.
    void readingLoadsNothing()
    {
        TemporaryFolder folder;
        const std::string picture = folder.file("bild.png");
        const std::string sheet = folder.file("stil.css");
        QVERIFY(QImage(8, 8, QImage::Format_RGB32).save(QString::fromStdString(picture)));
        folder.write("stil.css", "p { color: red }");
        THTMLStaticText label;
        label.setHTMLText(
            {QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"file://%1\">"
                            "</head><body><p><img src=\"%2\" alt=\"Bild\"> <img "
                            "src=\"file://%2\"> <a href=\"1\">Link</a></p></body>"
                            "</html>")
                 .arg(QString::fromStdString(sheet), QString::fromStdString(picture))});
        label.resize(300, 100);
        FileWatch watch;
        QVERIFY(watch.add(picture) && watch.add(sheet));

        QAccessibleInterface* accessible = accessibleOf(&label);
        const QString name = accessible->text(QAccessible::Name);
        QCOMPARE(watch.events(), 0);
        QCOMPARE(name, QStringLiteral("Bild Link"));
        QAccessibleTextInterface* text = accessible->textInterface();
        for (int offset = 0; offset < text->characterCount(); ++offset) {
            (void)text->characterRect(offset);
        }
        QAccessibleInterface* link = accessible->child(0);
        QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Link"));
        QVERIFY(link->rect().isValid());
        QCOMPARE(accessible->childAt(link->rect().center().x(), link->rect().center().y()), link);
        QCOMPARE(watch.events(), 0);
        const auto* document = label.findChild<QTextDocument*>();
        const QVariant shown =
            document->resource(QTextDocument::ImageResource, QUrl(QString::fromStdString(picture)));
        QCOMPARE(qvariant_cast<QImage>(shown).size(), QSize(1, 1));

        // The watch sees a read: the silence above means something.
        folder.read("stil.css");
        QVERIFY(watch.events() > 0);
    }

    void helpWindowIsANamedWindowWithADocument()
    {
        HelpWindow& window = showHelp(40);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QAccessibleInterface* top = accessibleOf(&window);
        QCOMPARE(top->role(), QAccessible::Window);
        QCOMPARE(top->text(QAccessible::Name), QStringLiteral("Fiskalo-Hilfe"));
        QAccessibleInterface* page = accessibleOf(window.Browser);
        QCOMPARE(page->role(), QAccessible::Document);
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Das Hauptfenster"));
        QVERIFY(page->state().readOnly && page->state().focused);
        const QString text = wholeText(page);
        QVERIFY(text.startsWith(QStringLiteral("Das Hauptfenster\nDas Hauptfenster nach einer "
                                               "Berechnung\nDas Hauptfenster hat fünf Felder:")));
        QVERIFY(!text.contains(QChar::ObjectReplacementCharacter));
        QCOMPARE(linkChildren(page).mid(0, 3),
                 (QStringList{"MwSt.-Satz beim Beenden merken>einstellungen.html",
                              "Einstellungen>einstellungen.html",
                              "In den Systemtray minimieren>systemtray.html"}));
        // The caret's place counts the picture's words.
        QTextCursor atFields(window.Browser->document()->findBlockByNumber(2));
        window.Browser->setTextCursor(atFields);
        QCOMPARE(page->textInterface()->cursorPosition(),
                 text.indexOf(QStringLiteral("Das "
                                             "Hauptfenster "
                                             "hat")));
    }

    // Line by line as the page shows it: a wrapped paragraph gives one line per screen line,
    // a table row one line with all its cells.
    void helpLinesAreTheLinesOnScreen()
    {
        HelpWindow& window = showHelp(40);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QAccessibleTextInterface* reading = accessibleOf(window.Browser)->textInterface();
        const QString text = wholeText(accessibleOf(window.Browser));
        const auto lineAt = [reading](int offset, int* start, int* end) {
            return reading->textAtOffset(offset, QAccessible::LineBoundary, start, end);
        };
        int start = -1;
        int end = -1;
        const int inItem = int(text.indexOf(QStringLiteral("Der Rechenstreifen wird nur")));
        QVERIFY(inItem > 0);
        const QString line = lineAt(inItem, &start, &end);
        // The item runs over many screen lines (precondition), the line is one of them.
        const int itemStart = int(text.lastIndexOf(QLatin1Char('\n'), inItem)) + 1;
        const int itemEnd = int(text.indexOf(QLatin1Char('\n'), inItem));
        QVERIFY(itemEnd - itemStart > 400);
        QVERIFY2(line.size() < 160, qPrintable(line));
        QVERIFY(start <= inItem && inItem < end && start >= itemStart && end <= itemEnd + 1);
        // Walking on from line to line covers the item without a gap or an overlap.
        int next = -1;
        int after = -1;
        reading->textAfterOffset(inItem, QAccessible::LineBoundary, &next, &after);
        QCOMPARE(next, end);
        int before = -1;
        int beforeEnd = -1;
        reading->textBeforeOffset(next, QAccessible::LineBoundary, &before, &beforeEnd);
        QCOMPARE(before, start);
        QCOMPARE(beforeEnd, end);

        window.Browser->setSource(QUrl(QStringLiteral("chm:/tastatur.html")));
        QTRY_COMPARE(window.currentPage(), std::string("/tastatur.html"));
        const QString keys = wholeText(accessibleOf(window.Browser));
        const int cell = int(keys.indexOf(QStringLiteral("Strg+Eingabe")));
        QVERIFY(cell > 0);
        const QString row = lineAt(cell, &start, &end).simplified();
        QVERIFY2(row.startsWith(QStringLiteral("Strg+Eingabe berechnet das Feld")),
                 qPrintable(row));
        QVERIFY2(row.endsWith(QStringLiteral("seine Schaltfläche")), qPrintable(row));
        // The header row is a line of its own, with both its cells.
        QCOMPARE(lineAt(int(keys.indexOf(QStringLiteral("Taste"))), &start, &end).simplified(),
                 QStringLiteral("Taste Wirkung"));
    }

    void pressedLinksFollowThePagesOwnRules()
    {
        HelpWindow& window = showHelp(40);
        QAccessibleInterface* page = accessibleOf(window.Browser);
        pressLink(linkNamed(page, QStringLiteral("Wie Fiskalo rundet")));
        QTRY_COMPARE(window.currentPage(), std::string("/rundung.html"));
        QVERIFY(window.BackButton->isEnabled());
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Wie Fiskalo rundet"));

        // Links out of the file are pressed in vain: the page stays, with nothing in history.
        TemporaryFolder folder;
        crafted::Layout layout;
        layout.objects = crafted::pageObjects("index.html", crafted::outsidePage("/nirgends.png"));
        folder.write("links.chm", crafted::layoutBytes(layout));
        helpFile = folder.file("links.chm");
        viewer = std::make_unique<HelpWindowViewer>([this] { return helpFile; });
        HelpWindow& outside = showHelp(40);
        QAccessibleInterface* crafted = accessibleOf(outside.Browser);
        QCOMPARE(linkChildren(crafted),
                 (QStringList{"Datei>file:///etc/passwd", "Netz>http://127.0.0.1:9/",
                              "Fehlt>fehlt.html"}));
        QSignalSpy clicks(outside.Browser, &QTextBrowser::anchorClicked);
        for (int i = 0; i < 3; ++i) {
            pressLink(crafted->child(i));
        }
        QTRY_COMPARE(clicks.size(), 3);
        QCOMPARE(outside.currentPage(), std::string("/index.html"));
        QVERIFY(!outside.BackButton->isEnabled());
    }

    // Following a link with the keyboard keeps the keyboard on the page; the contents tree
    // marks the page without being told its current item changed, which it would pass on to
    // a screen reader as a focus on itself (that event is checked over the real bus, end to
    // end: offscreen, Qt sends no accessibility events).
    void focusStaysWhereTheKeyboardIs()
    {
        HelpWindow& window = showHelp(40);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.Browser->hasFocus());
        QSignalSpy treeTold(window.ContentsTree->selectionModel(),
                            &QItemSelectionModel::currentChanged);
        QTest::keyClick(window.Browser, Qt::Key_Tab);
        QTest::keyClick(window.Browser, Qt::Key_Return);
        QCOMPARE(window.currentPage(), std::string("/einstellungen.html"));
        QVERIFY(window.Browser->hasFocus());
        QTreeWidgetItem* marked = window.ContentsTree->currentItem();
        QCOMPARE(marked->data(0, Qt::UserRole).toString(), QStringLiteral("/einstellungen.html"));
        QVERIFY(marked->isSelected());
        QCOMPARE(treeTold.size(), 0);
        QCOMPARE(accessibleOf(window.Browser)->text(QAccessible::Name),
                 QStringLiteral("Die Einstellungen"));

        // In the tree, moving on is the tree's own business, told as always.
        window.ContentsTree->setFocus(Qt::TabFocusReason);
        QTest::keyClick(window.ContentsTree, Qt::Key_Down);
        QCOMPARE(treeTold.size(), 1);
        QTest::keyClick(window.ContentsTree, Qt::Key_Return);
        QCOMPARE(
            window.currentPage(),
            window.ContentsTree->currentItem()->data(0, Qt::UserRole).toString().toStdString());
        QVERIFY(window.ContentsTree->hasFocus());
    }
};

FISKALO_GUI_TEST_MAIN(RichTextAccessibilityTest)
#include "RichTextAccessibilityTest.moc"
