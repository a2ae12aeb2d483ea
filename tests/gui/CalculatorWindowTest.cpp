// The calculator window: its three commands, messages, key filter, paste, marks and history.
#include "FormFixture.h"
#include "TestMain.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"

#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QToolButton>

namespace {

// Tests the calculator window with QtTest. init starts a window through a fresh FormFixture;
// startGrouped replaces it with one started from a kelta.ini that turns grouping on. Most tests
// set field texts directly, click one field's button to run its command, then compare every
// field's text and the error boxes in fixture->messages. The constants are the exact error texts
// the commands show, so data rows list them by name. Typing goes key by key through typeInto so
// the key filter acts; pastes go through the clipboard, by Ctrl+V or the context menu.
const QString NetInvalid = "Der Wert im Feld \"Netto-Betrag\" ist nicht korrekt.";
const QString GrossInvalid = "Der Wert im Feld \"Brutto-Betrag\" ist nicht korrekt.";
const QString RateInvalid = "Der Wert im Feld \"Mehrwertsteuersatz\" ist nicht korrekt.";
const QString GrossBelowNet =
    "Der Wert im Feld \"Brutto-Betrag\" ist kleiner als der im Feld \"Netto-Betrag\". "
    "Derartige Rechnungen werden nicht unterstützt.";
const QString NetIsZero = "Der Wert im Feld \"Netto-Betrag\" ist 0 und kann damit nicht für die "
                          "Berechnung des Prozentwertes verwendet werden (Division durch null!).";

void typeInto(QWidget* field, const QString& text)
{
    // Focus first, so each text-only key event reaches the field's own key handling.
    field->setFocus();
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    }
}

QWidget* nextTabStop(QWidget* widget)
{
    // Walks the circular focus chain and skips widgets without TabFocus; it stops if it comes back
    // round to widget.
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus)) {
        next = next->nextInFocusChain();
    }
    return next;
}

} // namespace

class CalculatorWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FormFixture> fixture;
    TForm1* form = nullptr;

    // A window started from a kelta.ini with thousands separators on, two decimals.
    void startGrouped()
    {
        fixture = std::make_unique<FormFixture>();
        // CR LF lines, Round=2 and grouping on, written before start so the window reads them.
        fixture->folder.write("kelta.ini", "[Calculation]\r\nRound=2\r\nThousandsSeparators=1\r\n");
        form = &fixture->start();
        // Confirms the settings picked up the flag, so a failed read shows here and not as odd
        // number formats later.
        QVERIFY(fixture->settings.ThousandsSeparators);
        fixture->messages.messages.clear();
    }

private slots:
    void init()
    {
        fixture = std::make_unique<FormFixture>();
        form = &fixture->start();
        // Cleared so start-up notices do not count as a command's messages.
        fixture->messages.messages.clear();
    }

    void cleanup()
    {
        fixture.reset();
        form = nullptr;
    }

    void windowHasTheDesignedControls()
    {
        QCOMPARE(form->windowTitle(), QStringLiteral("Fiskalo 2.1"));
        // Exact design sizes: the client area and each field's rectangle.
        QCOMPARE(form->centralWidget()->size(), QSize(394, 85));
        QCOMPARE(form->AdvEditBtn1->geometry(), QRect(8, 40, 105, 21));
        QCOMPARE(form->AdvEditBtn2->geometry(), QRect(280, 40, 105, 21));
        QCOMPARE(form->AdvEdit1->geometry(), QRect(184, 8, 81, 21));
        QCOMPARE(form->AdvEditBtn3->geometry(), QRect(184, 32, 81, 21));
        QCOMPARE(form->AdvEdit2->geometry(), QRect(184, 56, 81, 21));
        QCOMPARE(form->AdvEditBtn1->metaObject()->className(), "TAdvEditBtn");
        QCOMPARE(form->AdvEdit1->metaObject()->className(), "TAdvEdit");
        QCOMPARE(form->AdvEdit1->label()->text(), QStringLiteral("MwSt:"));
        QCOMPARE(form->AdvEditBtn3->label()->text(), QStringLiteral("Anteil:"));
        QCOMPARE(form->AdvEdit2->label()->text(), QStringLiteral("Berechnet:"));
        // Each label ends left of its field and stays clear of the amount fields.
        for (TAdvEdit* field :
             {form->AdvEdit1, static_cast<TAdvEdit*>(form->AdvEditBtn3), form->AdvEdit2}) {
            QVERIFY(field->label()->geometry().right() < field->x());
            QVERIFY(field->label()->x() > form->AdvEditBtn1->geometry().right());
        }
        QCOMPARE(form->AdvEdit1->text(), QStringLiteral("19"));
        QCOMPARE(form->AdvEdit1->suffix(), QStringLiteral(" %"));
        // The share field's editor is off; it only shows results.
        QVERIFY(!form->AdvEditBtn3->editorEnabled());
        QVERIFY(form->AdvEdit2->isReadOnly());
        QWidget* expectedOrder[] = {form->AdvEditBtn1, form->AdvEditBtn2, form->AdvEdit1,
                                    form->AdvEditBtn3, form->AdvEdit2};
        // Four pairs: each tab stop must lead to the next in expectedOrder.
        for (int i = 0; i + 1 < 5; ++i) {
            QCOMPARE(nextTabStop(expectedOrder[i]), expectedOrder[i + 1]);
        }
    }

    void commands_data()
    {
        QTest::addColumn<int>("round");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("expected"); // net, gross, share, result
        QTest::addColumn<QStringList>("messages");

        // Round 2, net 100, rate 19, gross button: gross 100 × 1,19 = 119,00 and share 19,00,
        // while the result field repeats the rate. The net keeps its text unformatted.
        QTest::newRow("gross from net")
            << 2 << "100"
            << "0"
            << "19" << 2 << QStringList{"100", "119,00", "19,00", "19"} << QStringList{};
        QTest::newRow("net from gross")
            << 2 << "0"
            << "119"
            << "19" << 1 << QStringList{"100,00", "119", "19,00", "19"} << QStringList{};
        // Rate command: share 119 − 100 = 19,00 and rate 19 / 100 × 100 = 19,00.
        QTest::newRow("rate from amounts")
            << 2 << "100"
            << "119"
            << "19" << 3 << QStringList{"100", "119", "19,00", "19,00"} << QStringList{};
        // Round −1 leaves results unrounded, so 119 and 19 carry no decimals.
        QTest::newRow("unrounded")
            << -1 << "100"
            << "0"
            << "19" << 2 << QStringList{"100", "119", "19", "19"} << QStringList{};
        // 7,5 % of 100 gives gross 107,50 and share 7,50; the result field repeats the rate as
        // typed, 7,5.
        QTest::newRow("rate 7,5 shown plainly")
            << 2 << "100"
            << "0"
            << "7,5" << 2 << QStringList{"100", "107,50", "7,50", "7,5"} << QStringList{};
        // A failed command leaves share and result at "0" and changes no amount field.
        QTest::newRow("net empty")
            << 2 << ""
            << "55"
            << "19" << 2 << QStringList{"", "55", "0", "0"} << QStringList{NetInvalid};
        // Net is checked before the rate, so only the first bad field is reported.
        QTest::newRow("net and rate empty: only the net message")
            << 2 << ""
            << "55"
            << "" << 2 << QStringList{"", "55", "0", "0"} << QStringList{NetInvalid};
        QTest::newRow("rate abc") << 2 << "100"
                                  << "55"
                                  << "abc" << 2 << QStringList{"100", "55", "0", "0"}
                                  << QStringList{RateInvalid};
        // A lone "," reads as 0: gross and share 0,00, with no message.
        QTest::newRow("lone separator reads as 0")
            << 2 << ","
            << "0"
            << "19" << 2 << QStringList{",", "0,00", "0,00", "19"} << QStringList{};
        // "1,2,3" holds two separators, so the gross is invalid for the net command.
        QTest::newRow("gross invalid")
            << 2 << "7"
            << "1,2,3"
            << "19" << 1 << QStringList{"7", "1,2,3", "0", "0"} << QStringList{GrossInvalid};
        QTest::newRow("rate empty in net command")
            << 2 << "7"
            << "119"
            << "" << 1 << QStringList{"7", "119", "0", "0"} << QStringList{RateInvalid};
        // Gross 100 below net 120: the rate command refuses.
        QTest::newRow("gross below net")
            << 2 << "120"
            << "100"
            << "19" << 3 << QStringList{"120", "100", "0", "0"} << QStringList{GrossBelowNet};
        QTest::newRow("equal amounts")
            << 2 << "100"
            << "100"
            << "19" << 3 << QStringList{"100", "100", "0,00", "0,00"} << QStringList{};
        // Rate command: the rate is share divided by net, so net 0 is refused.
        QTest::newRow("net zero") << 2 << "0"
                                  << "50"
                                  << "19" << 3 << QStringList{"0", "50", "0", "0"}
                                  << QStringList{NetIsZero};
        // Beside the same message, both amounts at zero leave 0,00 in share and result, unlike the
        // row above.
        QTest::newRow("both zero")
            << 2 << "0"
            << "0"
            << "19" << 3 << QStringList{"0", "0", "0,00", "0,00"} << QStringList{NetIsZero};
        // Net is judged before gross.
        QTest::newRow("net invalid before gross in rate command")
            << 2 << "x"
            << "y"
            << "19" << 3 << QStringList{"x", "y", "0", "0"} << QStringList{NetInvalid};
    }

    void commands()
    {
        QFETCH(int, round);
        QFETCH(QString, net);
        QFETCH(QString, gross);
        QFETCH(QString, rate);
        QFETCH(int, button);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, messages);

        // Set after start and used at the click, so one started window serves every rounding row.
        fixture->settings.Round = round;
        form->AdvEditBtn1->setText(net);
        form->AdvEditBtn2->setText(gross);
        form->AdvEdit1->setText(rate);
        TAdvEditBtn* buttons[] = {form->AdvEditBtn1, form->AdvEditBtn2, form->AdvEditBtn3};
        // button − 1 maps the 1-based column onto the array: 1 net, 2 gross, 3 share.
        QTest::mouseClick(buttons[button - 1]->button(), Qt::LeftButton);

        QCOMPARE(form->AdvEditBtn1->text(), expected[0]);
        QCOMPARE(form->AdvEditBtn2->text(), expected[1]);
        QCOMPARE(form->AdvEditBtn3->text(), expected[2]);
        QCOMPARE(form->AdvEdit2->text(), expected[3]);
        QCOMPARE(form->AdvEdit1->text(), rate); // no command writes the rate field
        QStringList shown;
        for (const auto& message : fixture->messages.messages) {
            // Every box must have the caption Fehler and the error icon. The texts are compared as
            // a whole ordered list, so an extra or missing box fails.
            QCOMPARE(message.caption, std::string("Fehler"));
            QVERIFY(message.icon == MessageIcon::Error);
            shown << QString::fromStdString(message.text);
        }
        QCOMPARE(shown, messages);
    }

    void thousandsSeparators_data()
    {
        QTest::addColumn<int>("round");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("button");
        QTest::addColumn<QStringList>("expected"); // net, gross, share, result
        QTest::addColumn<QStringList>("messages");

        // 1234567,8 × 1,19 = 1469135,682, shown as 1.469.135,68; share 234567,882 as 234.567,88.
        // The typed net stays ungrouped.
        QTest::newRow("grouped results")
            << 2 << "1234567,8"
            << "0"
            << "19" << 2 << QStringList{"1234567,8", "1.469.135,68", "234.567,88", "19"}
            << QStringList{};
        // 1234,56 × 1,19 = 1469,1264, shown as 1.469,13; share 234,5664 as 234,57.
        QTest::newRow("a grouped amount as an invoice writes it")
            << 2 << "1.234,56"
            << "0"
            << "19" << 2 << QStringList{"1.234,56", "1.469,13", "234,57", "19"} << QStringList{};
        // 1469135,68 / 1,19 = 1234567,8, written back into the net as 1.234.567,80.
        QTest::newRow("a grouped result read back")
            << 2 << "0"
            << "1.469.135,68"
            << "19" << 1 << QStringList{"1.234.567,80", "1.469.135,68", "234.567,88", "19"}
            << QStringList{};
        // −12345 × 1,19 = −14690,55, grouped with its sign: −14.690,55; share −2.345,55.
        QTest::newRow("negative") << 2 << "-12345"
                                  << "0"
                                  << "19" << 2
                                  << QStringList{"-12345", "-14.690,55", "-2.345,55", "19"}
                                  << QStringList{};
        QTest::newRow("below a thousand: no separator")
            << 2 << "840"
            << "0"
            << "19" << 2 << QStringList{"840", "999,60", "159,60", "19"} << QStringList{};
        // Round −1 keeps the third decimal but still groups: 1.469.135,682.
        QTest::newRow("unrounded results grouped too")
            << -1 << "1234567,8"
            << "0"
            << "19" << 2 << QStringList{"1234567,8", "1.469.135,682", "234.567,882", "19"}
            << QStringList{};
        // "1E15" is read; the gross comes out in exponent form, 1,19E15, while the share 1,9E14 is
        // written out grouped.
        QTest::newRow("exponent form as today")
            << 2 << "1E15"
            << "0"
            << "19" << 2 << QStringList{"1E15", "1,19E15", "190.000.000.000.000,00", "19"}
            << QStringList{};
        // Share 1190 − 1000 = 190,00; rate 190 / 1000 × 100 = 19,00.
        QTest::newRow("rate from grouped amounts")
            << 2 << "1.000"
            << "1.190"
            << "19" << 3 << QStringList{"1.000", "1.190", "190,00", "19,00"} << QStringList{};
        // After '.' come two digits, not a group of three, so the net is refused; the next row
        // refuses a short group the same way.
        QTest::newRow("12.50 is no number")
            << 2 << "12.50"
            << "0"
            << "19" << 2 << QStringList{"12.50", "0", "0", "0"} << QStringList{NetInvalid};
        QTest::newRow("a short group")
            << 2 << "0"
            << "1.234.5,6"
            << "19" << 1 << QStringList{"0", "1.234.5,6", "0", "0"} << QStringList{GrossInvalid};
        // A rate of 1000 %: gross 100 + 1000 = 1.100,00 and share 1.000,00.
        QTest::newRow("a grouped rate")
            << 2 << "100"
            << "0"
            << "1.000" << 2 << QStringList{"100", "1.100,00", "1.000,00", "1.000"} << QStringList{};
        QTest::newRow("a misplaced separator in the rate")
            << 2 << "100"
            << "0"
            << "1.9" << 2 << QStringList{"100", "0", "0", "0"} << QStringList{RateInvalid};
    }

    void thousandsSeparators()
    {
        QFETCH(int, round);
        QFETCH(QString, net);
        QFETCH(QString, gross);
        QFETCH(QString, rate);
        QFETCH(int, button);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, messages);

        // Replaces init's window. The Round set next overrides the ini's Round=2, so the unrounded
        // row gets −1.
        startGrouped();
        fixture->settings.Round = round;
        form->AdvEditBtn1->setText(net);
        form->AdvEditBtn2->setText(gross);
        form->AdvEdit1->setText(rate);
        TAdvEditBtn* buttons[] = {form->AdvEditBtn1, form->AdvEditBtn2, form->AdvEditBtn3};
        QTest::mouseClick(buttons[button - 1]->button(), Qt::LeftButton);

        QCOMPARE(form->AdvEditBtn1->text(), expected[0]);
        QCOMPARE(form->AdvEditBtn2->text(), expected[1]);
        QCOMPARE(form->AdvEditBtn3->text(), expected[2]);
        QCOMPARE(form->AdvEdit2->text(), expected[3]);
        QStringList shown;
        for (const auto& message : fixture->messages.messages) {
            QCOMPARE(message.caption, std::string("Fehler"));
            shown << QString::fromStdString(message.text);
        }
        QCOMPARE(shown, messages);
    }

    void typed1250IsRefusedWithTheBoxNotRead1250()
    {
        startGrouped();
        form->AdvEditBtn1->clear();
        // With grouping on, the key filter accepts '.', so the command, not the field, refuses
        // "12.50".
        typeInto(form->AdvEditBtn1, "12.50");
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("12.50")); // the key is accepted
        QTest::mouseClick(form->AdvEditBtn2->button(), Qt::LeftButton);
        QCOMPARE(fixture->messages.messages.size(), size_t(1));
        QCOMPARE(QString::fromStdString(fixture->messages.messages.front().text), NetInvalid);
        // The refused command leaves the gross at its start value.
        QCOMPARE(form->AdvEditBtn2->text(), QStringLiteral("0"));

        // Pasted as an invoice writes it, and calculated.
        form->AdvEditBtn1->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("1.234,56"));
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("1.234,56"));
        QTest::mouseClick(form->AdvEditBtn2->button(), Qt::LeftButton);
        // 1234,56 × 1,19 = 1469,1264, rounded to 1.469,13.
        QCOMPARE(form->AdvEditBtn2->text(), QStringLiteral("1.469,13"));
    }

    void withTheOptionOffGroupedTextsAreRefusedAsEver()
    {
        fixture->settings.Round = 2;
        QVERIFY(!fixture->settings.ThousandsSeparators);
        form->AdvEditBtn1->clear();
        typeInto(form->AdvEditBtn1, "12.50");
        // Without grouping the key filter drops '.', so "12.50" typed becomes 1250.
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("1250")); // '.' refused as a key
        // setText bypasses the key filter, so the grouped text reaches the command, which shows
        // one box.
        form->AdvEditBtn1->setText(QStringLiteral("1.234,56"));
        QTest::mouseClick(form->AdvEditBtn2->button(), Qt::LeftButton);
        QCOMPARE(fixture->messages.messages.size(), size_t(1));
        form->AdvEditBtn1->setText(QStringLiteral("1234567,8"));
        QTest::mouseClick(form->AdvEditBtn2->button(), Qt::LeftButton);
        // The same net as in the grouped table comes out without separators.
        QCOMPARE(form->AdvEditBtn2->text(), QStringLiteral("1469135,68"));
    }

    void marksFollowTypingAndSuccessfulCommands()
    {
        // Typing marks the field as modified and turns its text red.
        typeInto(form->AdvEditBtn1, "100");
        QVERIFY(form->AdvEditBtn1->isModified());
        QCOMPARE(form->AdvEditBtn1->palette().color(QPalette::Text), QColor(Qt::red));

        form->AdvEdit1->setText(QString());
        // The rate is empty, so the command fails.
        QTest::mouseClick(form->AdvEditBtn2->button(), Qt::LeftButton);
        QVERIFY2(form->AdvEditBtn1->isModified(), "a failed command keeps the mark");

        form->AdvEdit1->setText(QStringLiteral("19"));
        // setText leaves the cursor at the end, so "5" makes the rate 195; net 100 then gives
        // gross 295.
        typeInto(form->AdvEdit1, "5");
        QVERIFY(form->AdvEdit1->isModified());
        QTest::mouseClick(form->AdvEditBtn2->button(), Qt::LeftButton);
        QVERIFY(!form->AdvEditBtn1->isModified());
        QVERIFY(!form->AdvEdit1->isModified());
        // A successful command clears the marks and gives the field back the application's text
        // colour.
        QCOMPARE(form->AdvEditBtn1->palette().color(QPalette::Text),
                 QApplication::palette().color(QPalette::Text));
        QCOMPARE(form->AdvEditBtn2->text(), QStringLiteral("295"));
    }

    void keyFilterRefusesASecondSeparatorAndForeignCharacters()
    {
        form->AdvEdit1->setText(QStringLiteral("19,5"));
        form->AdvEdit1->selectAll();
        // The whole text is selected, but ',' is still refused while the text holds a separator.
        typeInto(form->AdvEdit1, ",");
        QCOMPARE(form->AdvEdit1->text(), QStringLiteral("19,5"));

        form->AdvEdit1->setText(QStringLiteral("195"));
        form->AdvEdit1->end(false);
        // Of these characters only ',' and '2' are taken, giving 195,2.
        typeInto(form->AdvEdit1, ",a.- E2");
        QCOMPARE(form->AdvEdit1->text(), QStringLiteral("195,2"));
        QTest::keyClick(form->AdvEdit1, Qt::Key_Backspace);
        QTest::keyClick(form->AdvEdit1, Qt::Key_Backspace);
        // The two backspaces removed "2" and ","; with no separator left, "," is taken again.
        typeInto(form->AdvEdit1, ",");
        QCOMPARE(form->AdvEdit1->text(), QStringLiteral("195,"));
    }

    void readOnlyFieldsCannotBeTyped()
    {
        typeInto(form->AdvEditBtn3, "12");
        typeInto(form->AdvEdit2, "12");
        // Share and result ignore typing and keep their start text "0".
        QCOMPARE(form->AdvEditBtn3->text(), QStringLiteral("0"));
        QCOMPARE(form->AdvEdit2->text(), QStringLiteral("0"));
    }

    void pasteWithARefusedCharacterLeavesTheFieldUnchanged()
    {
        form->AdvEditBtn1->setText(QStringLiteral("5"));
        form->AdvEditBtn1->setFocus();
        form->AdvEditBtn1->end(false);
        // The blank is refused, and one refused character rejects the whole paste.
        QApplication::clipboard()->setText(QStringLiteral("1 000"));
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("5"));
        QVERIFY(!form->AdvEditBtn1->isModified());

        QApplication::clipboard()->setText(QStringLiteral("0,25"));
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_V, Qt::ControlModifier);
        // Pasted at the cursor after "5", so "0,25" gives 50,25, and the field is marked.
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("50,25"));
        QVERIFY(form->AdvEditBtn1->isModified());
    }

    void copiedAmountsArePastedAsMeant_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QString>("clipboard");
        // An empty expectation means the paste is refused and the field keeps its start text "0".
        QTest::addColumn<QString>("pasted"); // the field afterwards; empty: refused

        // A trailing line break from a copied cell is dropped.
        QTest::newRow("spreadsheet cell") << false << "1234,56\n"
                                          << "1234,56";
        QTest::newRow("tab, blank and CR LF") << false << "\t 100\r\n"
                                              << "100";
        // No-break and narrow no-break spaces around the amount are trimmed.
        QTest::newRow("no-break spaces") << false << "\u00A0100\u202F"
                                         << "100";
        QTest::newRow("currency without the option") << false << "100 €"
                                                     << "";
        QTest::newRow("letters") << false << "abc"
                                 << "";
        // With grouping on, a euro sign is stripped and the amount kept.
        QTest::newRow("invoice") << true << "1.234,56 €"
                                 << "1.234,56";
        QTest::newRow("EUR first") << true << "EUR 1.234,56"
                                   << "1.234,56";
        // Blanks between digit groups are taken as group separators and written as '.'.
        QTest::newRow("blank groups") << true << "1 234,56\r\n"
                                      << "1.234,56";
        QTest::newRow("narrow no-break groups") << true << "1\u202F234,56"
                                                << "1.234,56";
        // Only the euro is stripped; a dollar sign is refused.
        QTest::newRow("other currency") << true << "1.234,56 $"
                                        << "";
    }

    void copiedAmountsArePastedAsMeant()
    {
        QFETCH(bool, grouped);
        QFETCH(QString, clipboard);
        QFETCH(QString, pasted);
        // Only grouped rows replace init's window.
        if (grouped) {
            startGrouped();
        }
        fixture->settings.Round = 2;
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        int beeps = 0;
        form->AdvEditBtn1->OnRefused = [&beeps] {
            ++beeps;
        };
        form->AdvEditBtn1->setFocus();
        form->AdvEditBtn1->selectAll();
        QApplication::clipboard()->setText(clipboard);
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_V, Qt::ControlModifier);
        if (pasted.isEmpty()) {
            // A refused paste leaves the start text, calls OnRefused once and sets no mark.
            QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("0"));
            QCOMPARE(beeps, 1); // a refused paste is heard
            QVERIFY(!form->AdvEditBtn1->isModified());
            return;
        }
        QCOMPARE(form->AdvEditBtn1->text(), pasted);
        QCOMPARE(beeps, 0);
        QVERIFY(form->AdvEditBtn1->isModified());
        form->AdvEditBtn2->setFocus();
        // Ctrl+Return in the gross field runs a command, which must read the pasted text without a
        // box and put a value other than "0" in the gross.
        QTest::keyClick(form->AdvEditBtn2, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(fixture->messages.messages.empty());
        QVERIFY(form->AdvEditBtn2->text() != QStringLiteral("0"));
    }

    void contextMenuPasteIsCheckedLikeEveryPaste()
    {
        form->AdvEdit1->setText(QStringLiteral("19"));
        form->AdvEdit1->end(false);
        const auto pasteFromMenu = [this](const QString& clipboard) {
            QApplication::clipboard()->setText(clipboard);
            // A mouse context-menu event at (5, 5) makes the field build its standard menu as a
            // child.
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    form->AdvEdit1->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(form->AdvEdit1, &event);
            QMenu* menu = form->AdvEdit1->findChild<QMenu*>();
            QVERIFY(menu);
            for (QAction* action : menu->actions()) {
                // "&Einfügen" is the paste entry's text, ampersand included.
                if (action->text() == QStringLiteral("&Einfügen")) {
                    action->trigger();
                }
            }
            menu->close();
            // Deleted so the next call's findChild cannot pick up this menu.
            delete menu;
        };
        // "%" is refused, so the rate stays 19.
        pasteFromMenu(QStringLiteral("%"));
        QCOMPARE(form->AdvEdit1->text(), QStringLiteral("19"));
        // ",5" goes in at the end: 19,5, marked.
        pasteFromMenu(QStringLiteral(",5"));
        QCOMPARE(form->AdvEdit1->text(), QStringLiteral("19,5"));
        QVERIFY(form->AdvEdit1->isModified());
    }

    void historyOffersTextsTheFieldHeldWhenLeft()
    {
        form->show();
        // Shown and active so the focus changes below send real focus-in and focus-out events.
        QVERIFY(QTest::qWaitForWindowExposed(form));
        form->activateWindow();
        form->AdvEditBtn2->setFocus();
        // Focus moves away and back first, so the next leave starts from a focus-in.
        form->AdvEditBtn1->setFocus();
        form->AdvEditBtn1->clear();
        typeInto(form->AdvEditBtn1, "1234");
        form->AdvEditBtn2->setFocus();
        form->AdvEditBtn1->setFocus();
        // Surrounding blanks are trimmed, so this matches the remembered "1234" and adds no second
        // entry.
        form->AdvEditBtn1->setText(QStringLiteral("  1234 "));
        form->AdvEditBtn2->setFocus();
        form->AdvEditBtn1->setFocus();
        form->AdvEditBtn1->setText(QStringLiteral("987"));
        form->AdvEditBtn2->setFocus();
        // The start text "0" is remembered too, and each text appears once, in order.
        QCOMPARE(form->AdvEditBtn1->history(), (QStringList{"0", "1234", "987"}));

        form->AdvEditBtn1->setFocus();
        form->AdvEditBtn1->clear();
        typeInto(form->AdvEditBtn1, "12");
        QCompleter* completer = form->AdvEditBtn1->historyCompleter();
        QVERIFY(completer);
        // "12" matches only "1234", not "0" or "987".
        QCOMPARE(completer->completionCount(), 1);
        QCOMPARE(completer->currentCompletion(), QStringLiteral("1234"));
    }

    void rateMinus100IsReportedAsAnIncorrectRate()
    {
        fixture->settings.Round = 2;
        form->AdvEditBtn2->setText(QStringLiteral("119"));
        form->AdvEdit1->setText(QStringLiteral("-100"));
        // Typing marks the gross field, to show that a failed command keeps the mark.
        typeInto(form->AdvEditBtn2, "0"); // a mark that a failed command keeps
        // A rate of −100 makes 1 + rate / 100 zero, so the net command has nothing to divide by.
        QTest::mouseClick(form->AdvEditBtn1->button(), Qt::LeftButton);

        QCOMPARE(fixture->messages.messages.size(), size_t(1));
        const RecordedMessage& box = fixture->messages.messages.front();
        QCOMPARE(box.caption, std::string("Fehler"));
        // Reported as an incorrect rate, the same box as any bad rate text.
        QCOMPARE(QString::fromStdString(box.text), RateInvalid);
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("0"));
        QCOMPARE(form->AdvEditBtn3->text(), QStringLiteral("0"));
        QCOMPARE(form->AdvEdit2->text(), QStringLiteral("0"));
        QVERIFY(form->AdvEditBtn2->isModified());
        // The failure is handled as an input error; no ErrorLog.txt appears in the fixture folder.
        QVERIFY2(!fixture->folder.exists("ErrorLog.txt"), "no unexpected error");

        form->AdvEdit1->setText(QStringLiteral("19"));
        form->AdvEditBtn2->setText(QStringLiteral("119"));
        QTest::mouseClick(form->AdvEditBtn1->button(), Qt::LeftButton);
        // With the rate back at 19, the same command works again: 119 / 1,19 = 100,00.
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("100,00"));
    }
};

FISKALO_GUI_TEST_MAIN(CalculatorWindowTest)
#include "CalculatorWindowTest.moc"
