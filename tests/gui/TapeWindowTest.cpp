// The calculation tape as the user meets it: rows from the commands and the tray, the window
// with its table, copying, saving and emptying.
#include "tape/TapeWindow.h"

#include "FormFixture.h"
#include "PluginFixture.h"
#include "RenderedText.h"
#include "TestMain.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"
#include "support/HeardNotices.h"
#include "support/OnNextModal.h"
#include "tape/TapeText.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <sys/stat.h>

namespace {

// Joins the fields of one tape row with '|', so a whole row compares as a single string in the
// order the expected texts use: time, net, rate, tax share, gross, and the way the row came about.
QString rowFields(const TapeRow& row)
{
    QStringList fields;
    for (const std::string& field : tapeFields(row)) {
        fields << QString::fromStdString(field);
    }
    return fields.join(QLatin1Char('|'));
}

// Types the path into the file dialog's name field and presses Return, as a user does.
void typeFileName(QFileDialog& dialog, const QString& path)
{
    // QVERIFY returns early from this void helper on failure, so the click below is skipped when
    // the dialog has no such field.
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

// Returns null when the window has no push button of that object name, so a wrong name fails later
// at the click.
QPushButton* buttonNamed(TapeWindow* window, const char* name)
{
    return window->findChild<QPushButton*>(QLatin1String(name));
}

} // namespace

// Each slot runs with a fresh fixture from init() and drives the form's calculator fields, the
// tray menu and the tape window, checking rows, clipboard text, saved files and closing questions.
class TapeWindowTest : public QObject {
    Q_OBJECT

private:
    // Recreated in init() and reset in cleanup(), so no tape rows, messages or window carry over
    // from one slot to the next.
    std::unique_ptr<FormFixture> fixture;
    // Borrowed from the fixture, or from a plug-in fixture in one slot; each slot sets it, and it
    // is nulled before its owner goes away.
    TForm1* form = nullptr;

    // Fills net, gross and rate, then clicks the button of field 1 (net), 2 (gross) or 3 (tax
    // share); the clicked field is the one computed, as the expected rows show. A value outside 1
    // to 3 indexes past the array.
    void calculate(const QString& net, const QString& gross, const QString& rate, int button)
    {
        form->AdvEditBtn1->setText(net);
        form->AdvEditBtn2->setText(gross);
        form->AdvEdit1->setText(rate);
        TAdvEditBtn* buttons[] = {form->AdvEditBtn1, form->AdvEditBtn2, form->AdvEditBtn3};
        // button is taken as 1-based, so 2 clicks the gross field's button, which computes the
        // gross from the net and the rate.
        QTest::mouseClick(buttons[button - 1]->button(), Qt::LeftButton);
    }

    // Goes through the menu action as a user would; tapeWindow() is null until that action has run
    // once.
    TapeWindow* openTape()
    {
        form->Rechenstreifen1->trigger();
        return form->tapeWindow();
    }

private slots:
    // The messages recorded while starting are dropped, so message counts in the slots cover only
    // their own steps.
    void init()
    {
        fixture = std::make_unique<FormFixture>();
        QVERIFY(fixture->startShown(2));
        fixture->messages.messages.clear();
    }

    void cleanup()
    {
        // Resetting the fixture first and then nulling form leaves no dangling pointer to the
        // destroyed form.
        fixture.reset();
        form = nullptr;
    }

    void eachCompletedCommandAddsOneRowAndAFailedOneNone()
    {
        form = fixture->form.get();
        QVERIFY(form->tape().rows().empty());  // nothing before the first calculation
        QCOMPARE(form->tapeWindow(), nullptr); // and no window until it is asked for

        // Net 100 at 19 % gives a share of 19,00 and a gross of 119,00, the first expected row.
        calculate("100", "0", "19", 2); // gross, by its button
        // Ctrl+Return on the net field computes the net: 238 / 1,19 = 200,00, share 38,00, while
        // the typed gross stays "238".
        form->AdvEditBtn2->setText("238");
        form->AdvEditBtn1->setFocus();
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_Return, Qt::ControlModifier); // net, by key
        calculate("100", "107", "19", 3);                                        // the rate
        // Each of these three is refused with a message and no row, which the count of 3 messages
        // below checks.
        calculate("abc", "0", "19", 2);                                          // refused: no row
        calculate("100", "0", "x", 2);    // refused rate: no row
        calculate("120", "100", "19", 3); // gross below net: no row
        QCOMPARE(fixture->messages.messages.size(), std::size_t(3));

        const auto& rows = form->tape().rows();
        QCOMPARE(rows.size(), std::size_t(3));
        // Date and time of the fixed clock; amounts as the fields show them: the entered ones
        // as typed, the computed ones formatted.
        QCOMPARE(rowFields(rows[0]),
                 QStringLiteral("24.12.2010 14:05:09|100|19|19,00|119,00|Brutto"));
        // The net is computed and formatted as "200,00"; the gross keeps the typed "238".
        QCOMPARE(rowFields(rows[1]),
                 QStringLiteral("24.12.2010 14:05:09|200,00|19|38,00|238|Netto"));
        // Net 100 and gross 107 give the rate (107 - 100) / 100 = 7,00 %, share 7,00.
        QCOMPARE(rowFields(rows[2]),
                 QStringLiteral("24.12.2010 14:05:09|100|7,00|7,00|107|MwSt-Satz"));
    }

    // The tray menu works on the clipboard: its popup handler reads the clipboard before an item
    // is chosen, so the text is set anew before each popup.
    void traysConversionsAddARowOnlyWhenSomethingIsCopied()
    {
        form = fixture->form.get();
        QApplication::clipboard()->setText(QStringLiteral("100"));
        form->PopupMenu1Popup(form->PopupMenu1);
        form->Brutto1->trigger();
        // Brutto1 put its result on the clipboard, so it is reset to 100 before the next
        // conversion.
        QApplication::clipboard()->setText(QStringLiteral("100")); // the pick put 119,00 there
        form->PopupMenu1Popup(form->PopupMenu1);
        // From a gross of 100 at 19 %: net 100 / 1,19 = 84,03 and share 15,97, the second row.
        form->NettoPart1->trigger();
        QApplication::clipboard()->setText(QStringLiteral("keine Zahl"));
        form->PopupMenu1Popup(form->PopupMenu1);
        // Non-numeric clipboard text leaves the item disabled, so triggering it adds no row; the
        // count stays at 2.
        form->Netto1->trigger(); // disabled, nothing to copy

        const auto& rows = form->tape().rows();
        QCOMPARE(rows.size(), std::size_t(2));
        QCOMPARE(rowFields(rows[0]),
                 QStringLiteral("24.12.2010 14:05:09|100,00|19|19,00|119,00|Zwischenablage"));
        QCOMPARE(rowFields(rows[1]),
                 QStringLiteral("24.12.2010 14:05:09|84,03|19|15,97|100,00|Zwischenablage"));
    }

    // The Edit menu holds eight actions: the four edit items, a separator, the tape item at index
    // 5 and two more after it.
    void theItemSitsAfterTheEditItemsAndStaysEnabled()
    {
        form = fixture->form.get();
        const QList<QAction*> items = form->Bearbeiten1->actions();
        QCOMPARE(items.size(), 8); // the two rates follow the tape
        QCOMPARE(items[0], form->Ausschneiden1);
        QCOMPARE(items[3], form->Lschen1);
        QVERIFY(items[4]->isSeparator());
        QCOMPARE(items[5], form->Rechenstreifen1);
        QCOMPARE(form->Rechenstreifen1->text(), QStringLiteral("&Rechenstreifen..."));
        // No specified item uses its key.
        for (QAction* item :
             {form->Ausschneiden1, form->Kopieren1, form->Einfgen1, form->Lschen1}) {
            QVERIFY(item->shortcut() != form->Rechenstreifen1->shortcut());
        }
        // With the form itself focused no calculator field is current, so the edit items turn grey
        // while the tape item stays usable.
        form->setFocus(); // no calculator field: every specified item goes grey
        form->Bearbeiten1Click(form->Bearbeiten1);
        QVERIFY(!form->Kopieren1->isEnabled());
        QVERIFY(form->Rechenstreifen1->isEnabled());
    }

    void theShortcutOpensATableWithTheFocusAndEscapeClosesIt()
    {
        form = fixture->form.get();
        calculate("100", "0", "19", 2);
        form->AdvEditBtn1->setFocus();
        // Ctrl+R from a field opens the tape; the window is created on demand, hence the null
        // check.
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_R, Qt::ControlModifier);
        TapeWindow* tape = form->tapeWindow();
        QVERIFY(tape != nullptr);
        QVERIFY(QTest::qWaitForWindowActive(tape));
        // QTRY_COMPARE retries until the table gets the focus, since focus moves after activation.
        QTRY_COMPARE(QApplication::focusWidget(), tape->table());
        QVERIFY(!tape->isModal());

        // A real table for a screen reader: rows and named columns.
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(tape->table());
        QVERIFY(table != nullptr && table->tableInterface() != nullptr);
        QCOMPARE(table->tableInterface()->columnCount(), 6);
        QCOMPARE(table->tableInterface()->rowCount(), 1);
        QStringList headers;
        for (int column = 0; column < 6; ++column) {
            headers << tape->table()->model()->headerData(column, Qt::Horizontal).toString();
        }
        QCOMPARE(headers,
                 (QStringList{"Zeit", "Netto", "MwSt-Satz", "MwSt-Anteil", "Brutto", "berechnet"}));
        // Column 4 is Brutto; the cell's accessible name is its shown text.
        QCOMPARE(table->tableInterface()->cellAt(0, 4)->text(QAccessible::Name),
                 QStringLiteral("119,00"));

        // A new calculation shows at once in the open window.
        calculate("200", "0", "19", 2);
        // One more calculation with the window open adds the row to the model without reopening.
        QCOMPARE(tape->table()->model()->rowCount(), 2);

        tape->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(tape));
        QTest::keyClick(tape->table(), Qt::Key_Escape);
        QVERIFY(!tape->isVisible());
    }

    void copyGivesTabTextOfTheSelectedRowsOrOfAll()
    {
        form = fixture->form.get();
        calculate("100", "0", "19", 2);
        calculate("200", "0", "19", 2);
        TapeWindow* tape = openTape();
        QVERIFY(QTest::qWaitForWindowActive(tape));

        QApplication::clipboard()->clear();
        // No row is selected yet, so the button copies every row, each ending in '\n' after the
        // header line.
        QTest::mouseClick(buttonNamed(tape, "CopyButton"), Qt::LeftButton);
        const QString header = "Zeit\tNetto\tMwSt-Satz\tMwSt-Anteil\tBrutto\tberechnet\n";
        const QString first = "24.12.2010 14:05:09\t100\t19\t19,00\t119,00\tBrutto\n";
        // Net 200 at 19 %: share 38,00, gross 238,00; the typed net stays "200".
        const QString second = "24.12.2010 14:05:09\t200\t19\t38,00\t238,00\tBrutto\n";
        QCOMPARE(QApplication::clipboard()->text(), header + first + second);

        // Ctrl+C in the table copies the selected row with its header, not one cell.
        tape->table()->setFocus();
        // Only row 1 is selected, so chosenRows() reports one and Ctrl+C copies the header and the
        // second row only.
        tape->table()->selectRow(1);
        QCOMPARE(tape->chosenRows().size(), std::size_t(1));
        QApplication::clipboard()->clear();
        QTest::keyClick(tape->table(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), header + second);
        // Ctrl+A selects every row.
        QTest::keyClick(tape->table(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(tape->table(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), header + first + second);
    }

    // Marking, copying and emptying change nothing a screen reader would see: each says what
    // it did.
    void markingCopyingAndEmptyingAreTold()
    {
        form = fixture->form.get();
        for (const char* net : {"100", "200", "300"}) {
            calculate(net, "0", "19", 2);
        }
        TapeWindow* tape = openTape();
        QVERIFY(QTest::qWaitForWindowActive(tape));
        // Collects the notices from here on; each action below should yield exactly one notice
        // text.
        HeardNotices heard;
        tape->table()->setFocus();
        QTest::keyClick(tape->table(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(tape->chosenRows().size(), std::size_t(3));
        QTest::keyClick(tape->table(), Qt::Key_C, Qt::ControlModifier);
        tape->table()->clearSelection();
        tape->table()->selectRow(1);
        QTest::keyClick(tape->table(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(heard.all(),
                 (QStringList{QStringLiteral("alles markiert"), QStringLiteral("3 Zeilen kopiert"),
                              QStringLiteral("1 Zeile kopiert")}));
        // Cleared so the emptying's notice is checked on its own.
        heard.clear();
        // Installs a handler for the next message box before the click that opens it, answering
        // the question with Ja.
        onNextModal<QMessageBox>([](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons()) {
                if (button->text() == QLatin1String("&Ja")) {
                    button->click();
                }
            }
        });
        QTest::mouseClick(buttonNamed(tape, "ClearButton"), Qt::LeftButton);
        QVERIFY(form->tape().rows().empty());
        QCOMPARE(heard.all(), QStringList{QStringLiteral("Rechenstreifen geleert")});
    }

    // Builds a window of its own with a recording message service and a file chooser that returns
    // whatever chosen holds at the time of each saveAs().
    void saveWritesTheCsvAndAFailureIsSaid()
    {
        form = fixture->form.get();
        // Net 1234,56 at 19 %: share 234,5664 rounds to 234,57, gross 1469,13.
        calculate("1234,56", "0", "19", 2);
        CalculationTape tape;
        tape.append(form->tape().rows().front());
        const std::string target = fixture->folder.path() + "tape.csv";
        QString chosen = QString::fromStdString(target);
        RecordingMessageService messages;
        TapeWindowServices services;
        services.clipboard = fixture->clipboard;
        services.messages = &messages;
        // Captures chosen by reference, so each reassignment below steers the next saveAs()
        // without a new window.
        services.chooseSaveFile = [&](QWidget*) {
            return chosen;
        };
        TapeWindow window(tape, services);

        window.saveAs();
        // The file uses ';' between fields and "\r\n" line ends, with the header first; the four
        // amount columns are quoted, time and method are not.
        QCOMPARE(fixture->folder.read("tape.csv"),
                 std::string("\xEF\xBB\xBF"
                             "Zeit;Netto;MwSt-Satz;MwSt-Anteil;Brutto;berechnet\r\n"
                             "24.12.2010 14:05:09;\"1234,56\";\"19\";\"234,57\";\"1469,13\";"
                             "Brutto\r\n"));
        QVERIFY(messages.messages.empty());

        // A folder where the file should be: said, and nothing else is touched.
        chosen = QString::fromStdString(fixture->folder.path());
        window.saveAs();
        QCOMPARE(messages.messages.size(), std::size_t(1));
        QVERIFY(messages.messages[0].text.find("konnte nicht gespeichert werden") !=
                std::string::npos);
        // A folder that does not exist: said with the system's reason.
        chosen = QString::fromStdString(fixture->folder.path() + "fehlt/tape.csv");
        window.saveAs();
        QCOMPARE(messages.messages.size(), std::size_t(2));
        // The message names the path that failed.
        QVERIFY(messages.messages[1].text.find("fehlt/tape.csv") != std::string::npos);
        // The user cancelled: nothing happens.
        chosen.clear();
        window.saveAs();
        QCOMPARE(messages.messages.size(), std::size_t(2));
    }

    // CalculationTape(2) keeps at most two rows, so the third append drops the oldest and the
    // status label reports that one was removed.
    void emptyingAsksFirstAndTheCapIsShown()
    {
        form = fixture->form.get();
        CalculationTape tape(2);
        for (const char* net : {"1", "2", "3"}) {
            tape.append({"12:00:00", net, "19", "0", "0", "Brutto"});
        }
        bool answer = false;
        int asked = 0;
        TapeWindowServices services;
        services.clipboard = fixture->clipboard;
        services.messages = &fixture->messages;
        // Counts each question and returns the current answer, so the first clearTape() is refused
        // and the second goes through.
        services.askYesNo = [&](QWidget*, const QString&) {
            ++asked;
            return answer;
        };
        TapeWindow window(tape, services);
        const auto* status = window.findChild<QLabel*>(QStringLiteral("TapeStatus"));
        QVERIFY(status->text().contains(QStringLiteral("die ältesten 1 wurden entfernt")));

        window.clearTape(); // "Nein"
        QCOMPARE(asked, 1);
        // Refused: both rows remain.
        QCOMPARE(tape.rows().size(), std::size_t(2));
        answer = true;
        window.clearTape();
        QCOMPARE(asked, 2);
        QVERIFY(tape.rows().empty());
        QCOMPARE(window.table()->model()->rowCount(), 0);
        // After emptying, the status shows zero and the table model has no rows.
        QCOMPARE(status->text(), QStringLiteral("0 Berechnungen"));
    }

    // Closing the resized window writes its size to the configuration in a section of its own,
    // with "\r\n" line ends.
    void theWindowKeepsItsPlaceInASectionOfItsOwn()
    {
        form = fixture->form.get();
        TapeWindow* tape = openTape();
        QVERIFY(QTest::qWaitForWindowExposed(tape));
        tape->resize(600, 340);
        tape->close();
        const std::string config = fixture->config();
        QVERIFY2(config.find("[Rechenstreifen]\r\n") != std::string::npos, config.c_str());
        QVERIFY2(config.find("Width=600\r\n") != std::string::npos, config.c_str());
        QVERIFY2(config.find("Height=340\r\n") != std::string::npos, config.c_str());
    }

    // Each row sets net and gross, the button that computes (1 net, 2 gross, 3 share) and the
    // expected fields after the time; the rate is always 19.
    void aRowShowsTheEnteredAmountAsTypedAndTheComputedOnesFormatted_data()
    {
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("row");
        // 12,345 × 0,19 = 2,34555, shown as 2,35; gross 14,69055, shown as 14,69; the typed net
        // keeps its three decimals.
        QTest::newRow("three decimals, gross computed")
            << "12,345"
            << "0" << 2 << "12,345|19|2,35|14,69|Brutto";
        // 1234,5 / 1,19 = 1037,39 and share 197,11; the typed gross stays "1234,5".
        QTest::newRow("one decimal, net computed")
            << "0"
            << "1234,5" << 1 << "1037,39|19|197,11|1234,5|Netto";
        // (119 - 100,001) / 100,001 × 100 is about 18,998, shown as 19,00, as is the share 18,999.
        QTest::newRow("both entered, rate computed")
            << "100,001"
            << "119" << 3 << "100,001|19,00|19,00|119|MwSt-Satz";
    }

    void aRowShowsTheEnteredAmountAsTypedAndTheComputedOnesFormatted()
    {
        QFETCH(QString, net);
        QFETCH(QString, gross);
        QFETCH(int, button);
        QFETCH(QString, row);
        form = fixture->form.get();
        calculate(net, gross, "19", button);
        QCOMPARE(form->tape().rows().size(), std::size_t(1));
        QCOMPARE(rowFields(form->tape().rows().back()), "24.12.2010 14:05:09|" + row);
        // Exactly what the fields show after the command.
        const TapeRow& written = form->tape().rows().back();
        // Each amount in the row must equal the field's text after the command, typed or computed.
        QCOMPARE(QString::fromStdString(written.net), form->AdvEditBtn1->text());
        QCOMPARE(QString::fromStdString(written.share), form->AdvEditBtn3->text());
        QCOMPARE(QString::fromStdString(written.gross), form->AdvEditBtn2->text());
    }

    // The sums label adds up the rows per rate, from the amounts as shown in the rows, and updates
    // with every new row.
    void theSumsPerRateFollowEachRowAndAreANamedText()
    {
        form = fixture->form.get();
        calculate("12,345", "0", "19", 2);
        TapeWindow* tape = openTape();
        QVERIFY(QTest::qWaitForWindowExposed(tape));
        QLabel* sums = tape->sums();
        QVERIFY(sums != nullptr && sums->isVisible());
        QCOMPARE(sums->text(), QStringLiteral("19 %: Netto 12,345 · MwSt 2,35 · Brutto 14,69"));

        // Each new row counts at once, per rate, from the amounts as shown.
        calculate("1000", "0", "7", 2);
        // Gross 1,19 at 19 % gives net 1,00 and share 0,19, so the 19 % sums become net 12,345 + 1
        // = 13,345, tax 2,35 + 0,19 = 2,54 and gross 14,69 + 1,19 = 15,88.
        calculate("0", "1,19", "19", 1);
        // The 7 % line: net 1000, tax 70,00, gross 1070,00, shown with a thousands point.
        QCOMPARE(sums->text(), QStringLiteral("19 %: Netto 13,345 · MwSt 2,54 · Brutto 15,88\n"
                                              "7 %: Netto 1.000 · MwSt 70,00 · Brutto 1.070,00"));
        QAccessibleInterface* text = QAccessible::queryAccessibleInterface(sums);
        QVERIFY(text != nullptr);
        QCOMPARE(text->role(), QAccessible::StaticText);
        QCOMPARE(text->text(QAccessible::Name), QStringLiteral("Summen je Steuersatz"));
        QCOMPARE(text->text(QAccessible::Description), sums->text());

        // Copy and file keep to the rows.
        QApplication::clipboard()->clear();
        tape->copyRows();
        QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("Summe")));
        QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("%")));
        // Four line ends: the header and three rows, with no sums line in the copied text.
        QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), 4);

        onNextModal<QMessageBox>([](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons()) {
                if (button->text() == QStringLiteral("&Ja")) {
                    button->click();
                }
            }
        });
        tape->clearTape();
        // With no rows left the label is hidden; QTRY waits since the hide may follow the
        // emptying.
        QTRY_VERIFY(!sums->isVisible()); // nothing to add up
    }

    // Columns: whether the tape was opened, how it was handed on before closing, which button
    // answers, whether the question must come and whether the form must close.
    void closingAsksOnceForATapeOpenedAndNotHandedOn_data()
    {
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("handedOn");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("never opened") << false << ""
                                      << "" << false << true;
        QTest::newRow("opened, Nein") << true << ""
                                      << "&Nein" << true << true;
        QTest::newRow("opened, Abbrechen") << true << ""
                                           << "&Abbrechen" << true << false;
        // Escape in the question acts like Abbrechen: the form stays open.
        QTest::newRow("opened, Escape") << true << ""
                                        << "Escape" << true << false;
        QTest::newRow("copied") << true << "copy"
                                << "" << false << true;
        // A row added after copying makes the tape unhanded again, so the question comes back.
        QTest::newRow("copied, then a new row") << true << "copy+row"
                                                << "&Nein" << true << true;
        // Copying one row of two does not count as handing on the tape.
        QTest::newRow("one row copied of two") << true << "copy one"
                                               << "&Abbrechen" << true << false;
        QTest::newRow("saved") << true << "save"
                               << "" << false << true;
    }

    void closingAsksOnceForATapeOpenedAndNotHandedOn()
    {
        QFETCH(bool, opened);
        QFETCH(QString, handedOn);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        form = fixture->form.get();
        calculate("100", "0", "19", 2);
        calculate("200", "0", "19", 2);
        // Unopened tapes are never asked about, even with rows in them.
        if (opened) {
            TapeWindow* tape = openTape();
            QVERIFY(QTest::qWaitForWindowExposed(tape));
            if (handedOn.startsWith(QStringLiteral("copy"))) {
                if (handedOn == QStringLiteral("copy one")) {
                    tape->table()->selectRow(1);
                }
                tape->copyRows();
            }
            if (handedOn == QStringLiteral("copy+row")) {
                calculate("300", "0", "19", 2);
            }
            if (handedOn == QStringLiteral("save")) {
                const QString file = QString::fromStdString(fixture->folder.path() + "t.csv");
                onNextModal<QFileDialog>([&](QFileDialog& dialog) { typeFileName(dialog, file); });
                tape->saveAs();
                // The file dialog is answered by typing a name, so the save really writes t.csv.
                QVERIFY(!fixture->folder.read("t.csv").empty());
            }
        }
        // Counts how often the closing question comes; it must come at most once per close.
        int questions = 0;
        if (asked) {
            onNextModal<QMessageBox>([&](QMessageBox& box) {
                ++questions;
                QCOMPARE(box.objectName(), QStringLiteral("TapeClosingQuestion"));
                QStringList buttons;
                for (QAbstractButton* button : box.buttons()) {
                    buttons << button->text();
                }
                buttons.sort();
                QCOMPARE(buttons, (QStringList{"&Abbrechen", "&Ja", "&Nein"}));
                // Escape is sent to the box instead of a button click; the handler returns so no
                // button is pressed.
                if (answer == QStringLiteral("Escape")) {
                    QTest::keyClick(&box, Qt::Key_Escape);
                    return;
                }
                for (QAbstractButton* button : box.buttons()) {
                    if (button->text() == answer) {
                        button->click();
                    }
                }
            });
        }
        // close() returns false when the closing is refused.
        const bool wentAway = form->close();
        QCOMPARE(questions, asked ? 1 : 0);
        QCOMPARE(wentAway, closed);
        QCOMPARE(form->isVisible(), !closed);
        if (!closed) {
            // Kept open as it was: the tape and its rows are still there.
            QVERIFY(form->tape().holdsRowsNotHandedOn());
            QVERIFY(form->tapeWindow()->isVisible());
        }
    }

    // Ja on the closing question opens the save dialog; a cancelled save keeps the form open, a
    // completed one lets it close.
    void closingWithJaSavesTheTapeFirstAndStaysWhenTheSaveIsCancelled()
    {
        form = fixture->form.get();
        calculate("100", "0", "19", 2);
        TapeWindow* tape = openTape();
        QVERIFY(QTest::qWaitForWindowExposed(tape));
        const QString file = QString::fromStdString(fixture->folder.path() + "abend.csv");
        // Installs the message box handler for the next close; inside it the file dialog handler
        // is installed before Ja is clicked, since the dialog opens during that click.
        const auto answerJa = [&](bool chooseFile) {
            // chooseFile is captured by value because the handler runs later, during close(),
            // after answerJa has returned.
            onNextModal<QMessageBox>([&, chooseFile](QMessageBox& box) {
                onNextModal<QFileDialog>([&, chooseFile](QFileDialog& dialog) {
                    QCOMPARE(dialog.windowTitle(),
                             QStringLiteral("Rechenstreifen speichern unter"));
                    if (chooseFile) {
                        typeFileName(dialog, file);
                    } else {
                        dialog.reject();
                    }
                });
                for (QAbstractButton* button : box.buttons()) {
                    if (button->text() == QStringLiteral("&Ja")) {
                        button->click();
                        return;
                    }
                }
            });
        };
        answerJa(false); // "Speichern unter..." cancelled: nothing saved, nothing closed
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        answerJa(true);
        QVERIFY(form->close());
        // Net 100 at 19 % gives a gross of 119,00, which must be in the saved file, quoted.
        QVERIFY(fixture->folder.read("abend.csv").find("\"119,00\"") != std::string::npos);
    }

    // The tape is a top-level window with no parent or transient parent, placed whole on the
    // screen without overlapping the main window.
    void theTapeOpensBesideTheMainWindowAndIsNotKeptAboveIt()
    {
        form = fixture->form.get();
        form->move(0, 0);
        TapeWindow* tape = openTape();
        QVERIFY(QTest::qWaitForWindowExposed(tape));
        // A window of its own: no parent the window system would keep it above.
        QCOMPARE(tape->parentWidget(), nullptr);
        QVERIFY(tape->windowHandle() != nullptr);
        QCOMPARE(tape->windowHandle()->transientParent(), nullptr);
        QCOMPARE(tape->windowType(), Qt::Window); // a dialog would be kept above its program
        // Whole on the screen, and the main window stays uncovered.
        const QRect screen = form->screen()->availableGeometry();
        QVERIFY2(screen.contains(tape->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(tape->frameGeometry().x())
                                .arg(tape->frameGeometry().y())
                                .arg(tape->frameGeometry().width())
                                .arg(tape->frameGeometry().height())));
        // The frames must not overlap at all, so the tape leaves the main window uncovered.
        QVERIFY(!tape->frameGeometry().intersects(form->frameGeometry()));
        // The main window comes in front when activated.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }

    // Each row gives the main window's rectangle, the tape's size, the screen and the top-left
    // point expected from placeBeside.
    void theTapeGoesWhereTheScreenHasRoomElseWhereItCoversLeast_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("expected");
        // The expected points leave 8 pixels between the windows: right 400 + 8 = 408; left 800 -
        // 640 - 8 = 152; below 224 + 130 + 8 = 362, since 328 + 400 + 8 + 640 and 328 - 8 - 640
        // leave no room at either side.
        const QRect laptop(0, 0, 1280, 800);
        QTest::newRow("room on the right")
            << QRect(0, 0, 400, 130) << QSize(640, 340) << laptop << QPoint(408, 0);
        QTest::newRow("room on the left")
            << QRect(800, 100, 400, 130) << QSize(640, 340) << laptop << QPoint(152, 100);
        // The trial's laptop: no room at either side, so below.
        QTest::newRow("1280x800, below")
            << QRect(328, 224, 400, 130) << QSize(640, 340) << laptop << QPoint(328, 362);
        // Above: 600 - 8 - 340 = 252. On the 800×480 screen no side has room, and the expected
        // 100,140 puts the tape's bottom at 140 + 340 = 480, overlapping the main window from 140
        // to 230.
        QTest::newRow("above") << QRect(328, 600, 400, 130) << QSize(640, 340) << laptop
                               << QPoint(328, 252);
        // Nowhere whole beside it: on the screen where it covers least.
        QTest::newRow("small screen") << QRect(100, 100, 400, 130) << QSize(640, 340)
                                      << QRect(0, 0, 800, 480) << QPoint(100, 140);
    }

    void theTapeGoesWhereTheScreenHasRoomElseWhereItCoversLeast()
    {
        QFETCH(QRect, main);
        QFETCH(QSize, size);
        QFETCH(QRect, screen);
        QFETCH(QPoint, expected);
        // Checks the pure placement function directly, then that the tape at that point lies whole
        // on the screen.
        const QPoint place = placeBeside(main, size, screen);
        QCOMPARE(place, expected);
        QVERIFY(screen.contains(QRect(place, size)));
    }

    // The normal fixture is dropped so only the plug-in fixture's form exists; the tape question
    // must be answered before any plug-in hears of the closing.
    void theTapeIsAskedAboutBeforeThePlugInsAre()
    {
        fixture.reset();
        PluginFixture plugins;
        plugins.install("TRACE.DLL", "PLUGIN01.DLL");
        plugins.start();
        form = plugins.form.get();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        calculate("100", "0", "19", 2);
        QVERIFY(QTest::qWaitForWindowExposed(openTape()));

        // The handler checks, while the question is open, that no closing call has reached the
        // plug-ins yet.
        const auto answer = [&](const QString& button) {
            onNextModal<QMessageBox>([&plugins, button](QMessageBox& box) {
                // Nothing of the closing has reached the plug-ins while the question is open.
                QVERIFY(plugins.trace("_DoCanClose").empty());
                for (QAbstractButton* choice : box.buttons()) {
                    if (choice->text() == button) {
                        choice->click();
                    }
                }
            });
        };
        answer(QStringLiteral("&Abbrechen"));
        QVERIFY(!form->close());
        // Abbrechen keeps the form open and no plug-in was asked.
        QVERIFY(plugins.trace("_DoCanClose").empty()); // kept open: no plug-in was asked
        answer(QStringLiteral("&Nein"));
        QVERIFY(form->close());
        // Nein lets the closing go on: each plug-in call is traced exactly once.
        QCOMPARE(plugins.trace("_DoCanClose").size(), std::size_t(1));
        QCOMPARE(plugins.trace("_DoClose").size(), std::size_t(1));
        // The form belongs to the plug-in fixture, which goes away at the end of this slot.
        form = nullptr;
    }

    // The headers and a 15-digit grouped amount fit their columns in the desktop's font at
    // any size; the cell text would otherwise end in "…".
    void columnsFitHeadersAndLongAmountsAtEveryFontSize_data()
    {
        // 0 keeps the desktop's point size unchanged; the others set it.
        QTest::addColumn<int>("points");
        QTest::newRow("desktop font") << 0;
        QTest::newRow("14 pt") << 14;
        QTest::newRow("18 pt") << 18;
    }

    void columnsFitHeadersAndLongAmountsAtEveryFontSize()
    {
        QFETCH(int, points);
        const QFont desktop = QApplication::font();
        // Restores the application font on leaving, even after a failed check, so later slots see
        // the desktop font.
        const auto restore = qScopeGuard([desktop] { QApplication::setFont(desktop); });
        QFont font = desktop;
        if (points > 0) {
            font.setPointSize(points);
        }
        QApplication::setFont(font);
        CalculationTape tape;
        // Fifteen digits with thousands points, a sign and two decimals, set into all four amount
        // columns.
        const std::string amount = "-1.234.567.890.123,45";
        tape.append({"24.12.2010 14:05:09", amount, amount, amount, amount, "Zwischenablage"});
        TapeWindowServices services;
        services.clipboard = fixture->clipboard;
        services.messages = &fixture->messages;
        auto window = std::make_unique<TapeWindow>(tape, services);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTableView* table = window->table();
        // The table must use the font just set, else the width checks below would measure another
        // font.
        QCOMPARE(table->font().pointSize(), font.pointSize()); // precondition: the font in force
        rendered::keepForViewing(window.get(), QStringLiteral("Rechenstreifen ") +
                                                   QString::fromUtf8(QTest::currentDataTag()));
        QHeaderView* header = table->horizontalHeader();
        QStyle* style = table->style();
        // The cell text needs the focus frame margin plus one pixel on each side; the header text
        // needs the header margin on each side.
        const int cellMargin =
            2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1);
        const int headerMargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const int columns = table->model()->columnCount();
        // column + 1 < columns stops before the last column, so only the first five are measured.
        for (int column = 0; column + 1 < columns; ++column) {
            const QString title = table->model()->headerData(column, Qt::Horizontal).toString();
            const QString cell = table->model()->index(0, column).data().toString();
            const int room = header->sectionSize(column);
            QVERIFY2(header->fontMetrics().horizontalAdvance(title) + headerMargin <= room,
                     qPrintable(title));
            // The cell's own width, without the grid line.
            const int cellRoom = table->visualRect(table->model()->index(0, column)).width();
            QVERIFY2(table->fontMetrics().horizontalAdvance(cell) + cellMargin <= cellRoom,
                     qPrintable(cell));
        }
    }
};

// Builds the test program's main function for this test class.
FISKALO_GUI_TEST_MAIN(TapeWindowTest)
#include "TapeWindowTest.moc"
