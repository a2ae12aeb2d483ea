// The about box and the terms-of-use viewer on the offscreen platform.
#include "FormFixture.h"
#include "TestMain.h"
#include "common/MakerData.h"
#include "controls/THTMLStaticText.h"
#include "info/SystemInfoRows.h"
#include "info/SystemInfoText.h"
#include "info/Unit15.h"
#include "info/Unit_about.h"
#include "platform/EmbeddedResource.h"
#include "platform/QtEmbeddedResource.h"
#include "support/OnNextModal.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <stdexcept>

namespace {

// A resource that fails at a chosen step.
class BrokenResource final : public EmbeddedResource {
public:
    // Each step names the stage that fails while every other stage succeeds, so one case per step
    // checks each failure text of the viewer.
    enum class Step { Find, Size, Load, Lock };
    explicit BrokenResource(Step step) : m_step(step) {}
    bool find() override { return m_step != Step::Find; }
    // A size of zero stands for an empty resource; otherwise four bytes are reported.
    uint64_t size() override { return m_step == Step::Size ? 0 : 4; }
    bool load() override { return m_step != Step::Load; }
    // Returns no data when Lock is the failing step; otherwise it returns a short RTF document.
    const char* lock() override { return m_step == Step::Lock ? nullptr : "{\\rtf1 x}"; }
    void release() noexcept override {}

private:
    Step m_step;
};

QString gridCellText(const QTableWidget& grid, int row, int column)
{
    // A missing item gives an empty string, so a comparison fails with a message rather than
    // crashing on a null item.
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

} // namespace

class InfoWindowsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FormFixture> fixture;

    // The version string "2.1" is what the box shows in StaticText3.
    std::unique_ptr<TAbout> about() { return std::make_unique<TAbout>(services(), "2.1"); }

    AboutServices services()
    {
        // All services come from the fixture and use the German decimal separator, so grid values
        // read like "511,4883 MB". The last member is the factory for the terms document, which
        // viewerCreationFailureIsShownAndLogged replaces.
        return {fixture->messages,
                fixture->logs,
                fixture->urls,
                *fixture->clipboard,
                fixture->systemInfo,
                RegionalSettings::German().decimalSeparator,
                nullptr,
                termsOfUseResource};
    }

private slots:
    void init()
    {
        fixture = std::make_unique<FormFixture>();
        // Routes messages raised through the application to the fixture's recorder, where the
        // tests read them.
        TApplication::instance()->setMessageService(&fixture->messages);
    }

    void cleanup()
    {
        // Cleared before the fixture is destroyed, so the application holds no pointer to the
        // fixture's message recorder afterwards.
        TApplication::instance()->setMessageService(nullptr);
        fixture.reset();
    }

    void createdWithItsPagesAndTwentyFiveRows()
    {
        auto box = about();
        QCOMPARE(box->objectName(), QStringLiteral("About"));
        QCOMPARE(box->windowTitle(), QStringLiteral("Über das Programm"));
        QCOMPARE(box->size(), QSize(458, 332));
        QCOMPARE(box->helpContext(), 20);
        QCOMPARE(box->StaticText3->text(), QStringLiteral("2.1"));
        QCOMPARE(box->PageControl1->count(), 3);
        QCOMPARE(box->PageControl1->currentIndex(), 0);
        QCOMPARE(box->PageControl1->tabText(2), QStringLiteral("System-Informationen"));
        QCOMPARE(box->StringGrid1->rowCount(), 25);
        QCOMPARE(box->StringGrid1->columnWidth(0), 150);
        QVERIFY(box->StringGrid1->columnWidth(1) > 200);
        QCOMPARE(gridCellText(*box->StringGrid1, 0, 0), QStringLiteral("Windows-Identifikation"));
        // Row 12 uses the comma that the services pass as the decimal separator.
        QCOMPARE(gridCellText(*box->StringGrid1, 12, 1), QStringLiteral("511,4883 MB"));
        QCOMPARE(gridCellText(*box->StringGrid1, 18, 1), QStringLiteral("GMT +05:30"));
        QCOMPARE(gridCellText(*box->StringGrid1, 24, 0), QStringLiteral("Sprache des Benutzers"));
        QCOMPARE(gridCellText(*box->StringGrid1, 19, 1),
                 QStringLiteral("0 Tag(e) 0 Stunde(n) 0 Minute(n) 1 Sekunde(n)"));

        // Reloading reads the system information again. The row count stays at 25, the uptime row
        // moves from 1 to 2 seconds, and the fixture counts two readings.
        box->Neuladen1->trigger();
        QCOMPARE(box->StringGrid1->rowCount(), 25);
        QCOMPARE(gridCellText(*box->StringGrid1, 19, 1),
                 QStringLiteral("0 Tag(e) 0 Stunde(n) 0 Minute(n) 2 Sekunde(n)"));
        QCOMPARE(fixture->systemInfo.readings, 2);
    }

    void selectAllAndCopyByMenuAndKeyboard()
    {
        auto box = about();
        box->AlleEintrgemarkieren1->trigger();
        box->MarkierteEintrgekopieren1->trigger();
        const std::string copied = fixture->clipboard->text().value_or("");
        InfoRows rows;
        for (int row = 0; row < 25; ++row) {
            rows.emplace_back(gridCellText(*box->StringGrid1, row, 0).toStdString(),
                              gridCellText(*box->StringGrid1, row, 1).toStdString());
        }
        // Selecting all and then copying gives the same text that copiedRowsText builds from rows
        // 0 to 24.
        QCOMPARE(copied, copiedRowsText(rows, 0, 24));
        int lineEnds = 0;
        // Every row ends in CRLF, the last one included, so 25 rows give 25 line ends.
        for (size_t at = copied.find("\r\n"); at != std::string::npos;
             at = copied.find("\r\n", at + 2)) {
            ++lineEnds;
        }
        QCOMPARE(lineEnds, 25);
        QVERIFY(
            copied.ends_with("Sprache des Benutzers: Deutsch (Deutschland) (DEU; Deutsch)\r\n"));

        // One row chosen by the user, whatever column: the whole row is copied.
        box->show();
        box->PageControl1->setCurrentIndex(2);
        QVERIFY(QTest::qWaitForWindowActive(box.get()));
        box->StringGrid1->setFocus();
        box->StringGrid1->clearSelection();
        // With the selection cleared, the current cell alone decides the row. Column 1 holds only
        // the value, yet the copy is the whole "label: value" row.
        box->StringGrid1->setCurrentCell(7, 1);
        QTest::keyClick(box->StringGrid1, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(fixture->clipboard->text().value_or(""),
                 std::string("Installierte Prozessoren: 4\r\n"));
        QTest::keyClick(box->StringGrid1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box->StringGrid1, Qt::Key_C, Qt::ControlModifier);
        // Ctrl+A then Ctrl+C by keyboard yields exactly the text copied through the menu actions.
        QCOMPARE(fixture->clipboard->text().value_or(""), copied);
    }

    void anchorsOtherThanOneDoNothing()
    {
        auto box = about();
        for (THTMLStaticText* text :
             {box->HTMLStaticText1, box->HTMLStaticText2, box->HTMLStaticText3}) {
            // None of the three texts handles anchor "2" or the empty anchor: nothing is opened,
            // shown or logged for them.
            text->clickAnchor(QStringLiteral("2"));
            text->clickAnchor(QString());
        }
        QVERIFY(fixture->urls.opened.empty());
        QVERIFY(fixture->messages.messages.empty());
        QVERIFY(!fixture->folder.exists("ErrorLog.txt"));
    }

    void linksOpenTheHomePageAndTheMailProgram()
    {
        auto box = about();
        QVERIFY(box->HTMLStaticText2->text().contains(QStringLiteral("href=\"1\"")));
        QVERIFY(
            box->HTMLStaticText2->text().contains(QStringLiteral(">https://fiskalo.example.org<")));
        // Anchor "1" means the home page in HTMLStaticText2 and the mail program in
        // HTMLStaticText3, and they are opened in that order.
        box->HTMLStaticText2->clickAnchor(QStringLiteral("1"));
        box->HTMLStaticText3->clickAnchor(QStringLiteral("1"));
        QCOMPARE(fixture->urls.opened,
                 (std::vector<std::string>{std::string(MakerData::HomePageAddress),
                                           "mailto:" + std::string(MakerData::MailAddress)}));
        QVERIFY(fixture->messages.messages.empty());
    }

    void failingLinksAreLoggedAndShown()
    {
        auto box = about();
        // The fixture's URL opener is set to return 2 and then 32, which the box treats as
        // failures. Each failure shows a warning and logs its return value, and the grid is left
        // as it was.
        fixture->urls.result = 2;
        box->HTMLStaticText2->clickAnchor(QStringLiteral("1"));
        fixture->urls.result = 32;
        box->HTMLStaticText3->clickAnchor(QStringLiteral("1"));
        const auto& shown = fixture->messages.messages;
        QCOMPARE(shown.size(), size_t(2));
        QCOMPARE(shown[0].caption, std::string("Fehler"));
        QCOMPARE(shown[0].text,
                 std::string("Es ist ein Fehler beim Starten des Browsers aufgetreten."));
        QCOMPARE(shown[0].icon, MessageIcon::Warning);
        QCOMPARE(shown[1].text,
                 std::string("Es ist ein Fehler beim Starten des Email-Programms aufgetreten."));
        // ErrorLog.txt lives in the fixture's folder, and both failures appear in it with CRLF
        // line ends.
        const std::string log = fixture->folder.read("ErrorLog.txt");
        QVERIFY(log.find("About: Fehler beim Starten des Browsers; Rückgabewert: 2\r\n") !=
                std::string::npos);
        QVERIFY(log.find("About: Fehler beim Starten des Emailprogramms; Rückgabewert: 32\r\n") !=
                std::string::npos);
        QCOMPARE(box->StringGrid1->rowCount(), 25);
    }

    void termsLinkOpensTheViewerWithTheDocument()
    {
        auto box = about();
        bool seen = false;
        // Registered before the click because the viewer opens modally and the click returns only
        // after it closes. The callback closes the viewer to end that wait.
        onNextModal<TNutzung>([&seen](TNutzung& viewer) {
            QCOMPARE(viewer.windowTitle(), QStringLiteral("Nutzungsbedingungen & Hinweise"));
            const QTextDocument* document = viewer.RichEdit1->document();
            QVERIFY(document->toPlainText().startsWith(
                QStringLiteral("Fiskalo 2 – Nutzungsbedingungen und Hinweise\n")));
            QVERIFY(document->toPlainText().contains(QStringLiteral("Sie dürfen das Programm")));
            const QTextBlock title = document->firstBlock();
            QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            QVERIFY(title.begin().fragment().charFormat().fontWeight() >= QFont::Bold);
            QVERIFY(viewer.RichEdit1->isReadOnly());
            seen = true;
            viewer.close();
        });
        // Anchor "1" in HTMLStaticText1 opens the terms viewer.
        box->HTMLStaticText1->clickAnchor(QStringLiteral("1"));
        QVERIFY(seen);
    }

    void viewerCreationFailureIsShownAndLogged()
    {
        AboutServices failing = services();
        // A factory that throws stands for a viewer that cannot be built. The box catches the
        // exception, shows its text with a full stop added, and logs it.
        failing.termsDocument = []() -> std::unique_ptr<EmbeddedResource> {
            throw std::runtime_error("Kein Speicher");
        };
        TAbout box(failing, "2.1");
        box.HTMLStaticText1->clickAnchor(QStringLiteral("1"));
        QCOMPARE(fixture->messages.messages.size(), size_t(1));
        QCOMPARE(fixture->messages.messages[0].text, std::string("Kein Speicher."));
        QVERIFY(fixture->folder.read("ErrorLog.txt")
                    .find("Dialog \"Nutzungsbedingungen\" konnte nicht angezeigt werden. "
                          "Gemeldete Exception: Kein Speicher\r\n") != std::string::npos);
    }

    void htmlTextJoinsLinesAndSizesFonts()
    {
        // A line ending in <BR>, in either case, joins the next line without a space. Any other
        // line gets a space, even one with <BR> inside. A single line is kept as it is, inner
        // newline included.
        const std::pair<QStringList, QString> cases[] = {
            {{QStringLiteral("a<BR>"), QStringLiteral("b")}, QStringLiteral("a<BR>b")},
            {{QStringLiteral("a<br>"), QStringLiteral("b")}, QStringLiteral("a<br>b")},
            {{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("a b")},
            {{QStringLiteral("<BR><BR>"), QStringLiteral("b")}, QStringLiteral("<BR><BR> b")},
            {{QStringLiteral("a<BR>x"), QStringLiteral("b")}, QStringLiteral("a<BR>x b")},
            {{QStringLiteral("a\nb<BR>")}, QStringLiteral("a\nb<BR>")},
        };
        for (const auto& [lines, joined] : cases) {
            QCOMPARE(THTMLStaticText::joinLines(lines), joined);
        }
        THTMLStaticText text;
        QFont font = text.font();
        font.setPixelSize(12); // 9 points
        text.setFont(font);
        text.setHTMLText({QStringLiteral("<FONT size=\"+3\"><b>T</b></FONT><BR>"),
                          QStringLiteral("<a href=\"x\">link</a>")});
        // The relative size +3 becomes an absolute pixel size worked out from the 12-pixel base
        // font, here 16px.
        QVERIFY2(text.text().contains(QStringLiteral("<FONT style=\"font-size:16px\">")),
                 qPrintable(text.text()));
        QSignalSpy anchors(&text, &THTMLStaticText::anchorClick);
        // Emitting linkActivated must reach anchorClick exactly once, carrying the same anchor
        // name.
        emit text.linkActivated(QStringLiteral("x"));
        QCOMPARE(anchors.size(), 1);
        QCOMPARE(anchors.at(0).at(0).toString(), QStringLiteral("x"));
    }

    void viewerFailureTexts()
    {
        const std::pair<BrokenResource::Step, QString> cases[] = {
            {BrokenResource::Step::Find, QStringLiteral("Nutzungsbedingungen nicht gefunden!")},
            {BrokenResource::Step::Size, QStringLiteral("Nutzungsbedingungen sind leer!")},
            {BrokenResource::Step::Load,
             QStringLiteral("Fehler beim Laden der Nutzungsbedingungen!")},
            {BrokenResource::Step::Lock, QStringLiteral("Fehler beim Sperren der Ressource!")},
        };
        for (const auto& [step, text] : cases) {
            // Each broken stage puts its own text into the viewer instead of showing a message
            // box.
            TNutzung viewer(fixture->messages, std::make_unique<BrokenResource>(step));
            QCOMPARE(viewer.RichEdit1->toPlainText(), text);
        }
        // The real resource system: a name that is not there, and an empty document.
        TNutzung missing(fixture->messages,
                         std::make_unique<QtEmbeddedResource>(QStringLiteral(":/RTFTEXT/NONE")));
        QCOMPARE(missing.RichEdit1->toPlainText(),
                 QStringLiteral("Nutzungsbedingungen nicht gefunden!"));
        // The empty document sits in a test resource file, which must be registered before its
        // name resolves. The missing name needs no registration.
        Q_INIT_RESOURCE(info_test_resources);
        TNutzung empty(fixture->messages,
                       std::make_unique<QtEmbeddedResource>(QStringLiteral(":/RTFTEXT/EMPTY")));
        QCOMPARE(empty.RichEdit1->toPlainText(), QStringLiteral("Nutzungsbedingungen sind leer!"));
        QVERIFY(fixture->messages.messages.empty());

        // Each still closes with its button.
        missing.show();
        QVERIFY(QTest::qWaitForWindowExposed(&missing));
        // A viewer that failed to load still closes through its button.
        missing.Button3->click();
        QVERIFY(!missing.isVisible());
    }

    void viewerKeepsItsButtonCentredAndClosesWithEnterAndEsc()
    {
        TNutzung viewer(fixture->messages, termsOfUseResource());
        QCOMPARE(viewer.size(), QSize(611, 390));
        // The button is centred in the panel: (611 - 169) / 2 = 221.
        QCOMPARE(viewer.Button3->geometry(), QRect(221, 9, 169, 25));
        QVERIFY(viewer.Button3->isDefault());
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QCOMPARE(viewer.Panel1->width(), 611);
        QCOMPARE(viewer.Button3->x(), 221);
        viewer.resize(811, 390);
        QTRY_COMPARE(viewer.Panel1->width(), 811);
        // At width 811 the centring gives (811 - 169) / 2 = 321.
        QCOMPARE(viewer.Button3->x(), 321);
        // Lowered so the window can shrink below the button's width.
        viewer.setMinimumSize(1, 1);
        viewer.resize(100, 390);
        QTRY_COMPARE(viewer.Panel1->width(), 100);
        // At width 100 the centring goes negative: (100 - 169) / 2 = -34.5, truncated to -34.
        QCOMPARE(viewer.Button3->x(), -34);

        QTest::keyClick(&viewer, Qt::Key_Escape);
        QVERIFY(!viewer.isVisible());
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // Return goes to the focused widget, or to the viewer itself when nothing has focus, and
        // the default button closes the viewer in both cases.
        QTest::keyClick(viewer.focusWidget() ? viewer.focusWidget() : &viewer, Qt::Key_Return);
        QVERIFY(!viewer.isVisible());
    }

    // Read line by line by keyboard: the caret moves, the text stays as it is.
    void viewerTextHasAKeyboardCaretAndAName()
    {
        TNutzung viewer(fixture->messages, termsOfUseResource());
        viewer.show();
        QVERIFY(QTest::qWaitForWindowActive(&viewer));
        QTextEdit* text = viewer.RichEdit1;
        QVERIFY(text->document()->blockCount() > 2); // precondition: the document is loaded
        QCOMPARE(QAccessible::queryAccessibleInterface(text)->text(QAccessible::Name),
                 QStringLiteral("Text der Nutzungsbedingungen"));
        const QString before = text->toPlainText();
        text->setFocus();
        QCOMPARE(text->textCursor().position(), 0);
        QTest::keyClick(text, Qt::Key_Down);
        const int line = text->textCursor().position();
        QVERIFY2(line > 0, "Down did not move the caret");
        // Ctrl+Right moves by a word from the start of the second line, so the caret passes the
        // position reached by Down.
        QTest::keyClick(text, Qt::Key_Right, Qt::ControlModifier);
        QVERIFY(text->textCursor().position() > line);
        QTest::keyClicks(text, "x");
        // Typing and Delete leave the read-only text unchanged, and neither key closes the viewer.
        QTest::keyClick(text, Qt::Key_Delete);
        QCOMPARE(text->toPlainText(), before);
        QVERIFY(viewer.isVisible());
    }

    void viewerLargerThanTheMainWindowIsCentredOverIt()
    {
        // centredOver places the given size so that its centre matches the rectangle's centre: x =
        // 0 + (300 - 611) / 2 = -155 and y = 0 + (200 - 390) / 2 = -95.
        QCOMPARE(centredOver(QRect(0, 0, 300, 200), QSize(611, 390)), QPoint(-155, -95));
        // Here x = 100 + (800 - 611) / 2 = 194 and y = 50 + (600 - 390) / 2 = 155.
        QCOMPARE(centredOver(QRect(100, 50, 800, 600), QSize(611, 390)), QPoint(194, 155));
        QMainWindow main;
        main.setGeometry(400, 300, 300, 200);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        TNutzung viewer(fixture->messages, termsOfUseResource());
        const QRect frame = main.frameGeometry();
        // The viewer is never shown, yet its position already follows the main window's frame.
        // Being larger than that frame, it starts above and to the left of it.
        QCOMPARE(viewer.pos(), centredOver(frame, viewer.frameGeometry().size()));
        QVERIFY(viewer.pos().x() < frame.left() && viewer.pos().y() < frame.top());
    }

    void mainMenuOpensTheAboutBox()
    {
        // start() brings up the main form, which then becomes the about box's parent.
        TForm1& form = fixture->start();
        bool seen = false;
        // Registered before the menu action because the box opens modally. Closing it inside the
        // callback lets trigger return.
        onNextModal<TAbout>([&seen, &form](TAbout& box) {
            QCOMPARE(box.StringGrid1->rowCount(), 25);
            QCOMPARE(box.StaticText3->text(), QStringLiteral("2.1"));
            QCOMPARE(box.parentWidget(), static_cast<QWidget*>(&form));
            seen = true;
            box.close();
        });
        form.berdasProgramm1->trigger();
        QVERIFY(seen);
        // Opening the box from the menu logs no error.
        QVERIFY(!fixture->folder.exists("ErrorLog.txt"));
    }
};

FISKALO_GUI_TEST_MAIN(InfoWindowsTest)
#include "InfoWindowsTest.moc"
