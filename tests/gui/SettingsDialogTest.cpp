// The settings dialog: its layout, filling, storing, cancelling, help, and what the main
// window applies at once after "Speichern".
#include "FormFixture.h"
#include "TestMain.h"
#include "colour/ColourText.h"
#include "config/ProfileFile.h"
#include "config/Unit_einstellungen.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"
#include "controls/TAdvSpinEdit.h"
#include "controls/TAdvTextColorSelector.h"
#include "help/HelpViewer.h"
#include "support/OnNextModal.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <vector>

namespace {

// A HelpViewer that shows nothing and only records each context number it is asked for, so tests
// can compare the requested topics in order.
class RecordingHelp final : public HelpViewer {
public:
    // Appends without removing duplicates, so two requests for the same topic give two entries, as
    // the {60, 60} and {40, 40} checks expect.
    void showTopic(int context) override { topics.push_back(context); }
    // Context numbers in request order; SettingsDialogTest::init empties it before each of its
    // test functions.
    std::vector<int> topics;
};

// Every setting the dialog shows is as it was.
QColor captionColour(const QLabel* label)
{
    // Reads the caption's WindowText colour from the label's own palette. Comparing it with
    // disabledGrey tells whether a caption is drawn greyed while the label itself stays enabled.
    return label->palette().color(QPalette::WindowText);
}

// The reference grey: the application palette's disabled WindowText for this widget, which is the
// colour a greyed caption must match.
QColor disabledGrey(const QWidget* widget)
{
    return QApplication::palette(widget).color(QPalette::Disabled, QPalette::WindowText);
}

} // namespace

// Each test builds a fresh TEinstellungen over the member settings. Speichern writes the choices
// back into that same object, which the tests then inspect.
class SettingsDialogTest : public QObject {
    Q_OBJECT

private:
    // Recreated in init and destroyed in cleanup, so every test function gets fresh system colours
    // and folders.
    std::unique_ptr<FormFixture> fixture;
    RecordingHelp help;
    // The dialog writes into this object when Speichern is pressed, as storing() checks right
    // after the click; cancelling must leave it equal to a copy taken before.
    AppSettings settings;

    // Builds the dialog from the current settings, the fixture's system colours and the recording
    // help, with no parent. The unique_ptr owns it, so each dialog is destroyed at the end of its
    // test.
    std::unique_ptr<TEinstellungen> open()
    {
        return std::make_unique<TEinstellungen>(settings, fixture->systemColours, &help, nullptr);
    }

private slots:
    // Runs before every test function, so settings changed by one test never reach the next.
    void init()
    {
        fixture = std::make_unique<FormFixture>();
        help.topics.clear();
        // Values in AppSettings field order: "," separator, Round 2 (rounding on, two decimals),
        // highlight in clRed, then the four flags true, false, false, false.
        settings = AppSettings{",", 2, "clRed", true, false, false, false};
    }

    void cleanup() { fixture.reset(); }

    // Each row names a child widget by objectName, with its designed geometry and caption; rows
    // for controls without text carry an empty caption.
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("CheckBox1") << "CheckBox1" << QRect(8, 11, 97, 17) << "&Werte runden";
        QTest::newRow("Button1") << "Button1" << QRect(224, 13, 83, 25) << "&Speichern";
        QTest::newRow("Button2") << "Button2" << QRect(224, 47, 83, 25) << "&Abbrechen";
        QTest::newRow("Button3") << "Button3" << QRect(224, 80, 83, 25) << "&Hilfe";
        QTest::newRow("AdvSpinEdit1") << "AdvSpinEdit1" << QRect(122, 28, 57, 22) << "";
        QTest::newRow("CheckBox2")
            << "CheckBox2" << QRect(8, 56, 209, 17) << "Auf geänderte Eingaben hinweisen";
        QTest::newRow("Label1") << "Label1" << QRect(24, 80, 30, 13) << "Farbe:";
        QTest::newRow("AdvTextColorSelector1")
            << "AdvTextColorSelector1" << QRect(64, 75, 57, 23) << "";
        QTest::newRow("CheckBox5")
            << "CheckBox5" << QRect(8, 104, 201, 17) << "MwSt.-Satz beim Beenden merken";
        QTest::newRow("CheckBox3")
            << "CheckBox3" << QRect(8, 128, 137, 17) << "Immer im Vordergrund";
        QTest::newRow("CheckBox4")
            << "CheckBox4" << QRect(8, 152, 169, 17) << "In den Systemtray minimieren";
    }

    // Compares every row's geometry exactly, except Label1, whose width may grow to fit its text.
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        auto dialog = open();
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Einstellungen"));
        // The designed 176 pixels plus the rows of the commercial rounding and the thousands
        // separators.
        QCOMPARE(dialog->size(), QSize(314, 224));
        // findChild matches objectName, so these names must equal the names the dialog gives its
        // children.
        auto* control = dialog->findChild<QWidget*>(name);
        QVERIFY(control);
        if (name == QLatin1String("Label1")) {
            // "Farbe:" needs more than the designed 30 pixels in our font: the label keeps its
            // place and height and gets the width its text needs.
            auto* label = static_cast<QLabel*>(control);
            QCOMPARE(label->pos(), geometry.topLeft());
            QCOMPARE(label->height(), geometry.height());
            QVERIFY(label->width() >= geometry.width());
            QVERIFY(label->fontMetrics().horizontalAdvance(caption) <= label->width());
        } else {
            QCOMPARE(control->geometry(), geometry);
        }
        // Captions are compared only for buttons and labels; the empty captions of the spin edit
        // and colour selector rows are never read.
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QCOMPARE(button->text(), caption);
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), caption);
        }
    }

    // Checks tab order, the default button and the spin edit's caption, range and alignment.
    void tabOrderDefaultAndCancel()
    {
        auto dialog = open();
        const QList<QWidget*> expected{dialog->CheckBox1,
                                       dialog->Button1,
                                       dialog->Button2,
                                       dialog->Button3,
                                       dialog->AdvSpinEdit1,
                                       dialog->CheckBox2,
                                       dialog->AdvTextColorSelector1,
                                       dialog->CheckBox3,
                                       dialog->CheckBox4,
                                       dialog->CheckBox5};
        // Stops one short of the end because each step compares a widget with its successor; the
        // last widget's successor is not checked here.
        for (int index = 0; index + 1 < expected.size(); ++index) {
            QWidget* next = expected[index]->nextInFocusChain();
            // Skips widgets that take no Tab focus or hand focus to a proxy, such as inner
            // editors, so only the real tab stops are compared.
            while (!(next->focusPolicy() & Qt::TabFocus) || next->focusProxy()) {
                next = next->nextInFocusChain();
            }
            QCOMPARE(next, expected[index + 1]);
        }
        // Because Button1 is the default, Enter on a control that is not a button presses
        // Speichern, which the check-box row of the Enter test relies on.
        QVERIFY(dialog->Button1->isDefault());
        QCOMPARE(dialog->AdvSpinEdit1Label->text(), QStringLiteral("Nachkommastellen:"));
        QCOMPARE(dialog->AdvSpinEdit1->minimum(), 0);
        // 0 to 18 decimals; the "eighteen" filling row uses the upper end.
        QCOMPARE(dialog->AdvSpinEdit1->maximum(), 18);
        QCOMPARE(dialog->AdvSpinEdit1->alignment(), Qt::AlignCenter);
    }

    void enterOnAFocusedButtonPressesThatButton_data()
    {
        QTest::addColumn<QString>("focused");
        // For the Hilfe row, -1 means the dialog stays visible, Foreground stays false (-1 is not
        // Accepted) and one help topic is recorded.
        QTest::addColumn<int>("result"); // -1: the dialog stays open
        QTest::addColumn<int>("helpTopics");
        QTest::newRow("Speichern") << "Button1" << int(QDialog::Accepted) << 0;
        QTest::newRow("Abbrechen") << "Button2" << int(QDialog::Rejected) << 0;
        QTest::newRow("Hilfe") << "Button3" << -1 << 1;
        // A check box is not a push button, so Enter falls through to the default Button1 and the
        // dialog is accepted.
        QTest::newRow("a check box means Speichern") << "CheckBox3" << int(QDialog::Accepted) << 0;
    }

    // Tries both Return and keypad Enter. Each pass resets help and Foreground and opens a fresh
    // dialog, so the CheckBox3 tick alone shows whether the settings were stored.
    void enterOnAFocusedButtonPressesThatButton()
    {
        QFETCH(QString, focused);
        QFETCH(int, result);
        QFETCH(int, helpTopics);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            help.topics.clear();
            settings.Foreground = false;
            auto dialog = open();
            dialog->show();
            QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
            auto* target = dialog->findChild<QWidget*>(focused);
            QVERIFY(target);
            target->setFocus();
            dialog->CheckBox3->setChecked(true); // a change that only Speichern keeps
            QTest::keyClick(target, key);
            // The dialog is hidden after the key only when that key closed it, so visibility alone
            // tells the Hilfe row from the others.
            QCOMPARE(dialog->isVisible(), result == -1);
            if (result != -1) {
                QCOMPARE(dialog->result(), result);
            }
            QCOMPARE(settings.Foreground, result == QDialog::Accepted);
            QCOMPARE(int(help.topics.size()), helpTopics);
        }
    }

    // Typing "7" must not change the initial value of 2 taken from settings.Round, while the Up
    // key steps it to 3.
    void spinEditTakesNoTypingButSteps()
    {
        auto dialog = open();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        dialog->AdvSpinEdit1->setFocus();
        QTest::keyClicks(dialog->AdvSpinEdit1, "7");
        QCOMPARE(dialog->AdvSpinEdit1->value(), 2);
        QTest::keyClick(dialog->AdvSpinEdit1, Qt::Key_Up);
        QCOMPARE(dialog->AdvSpinEdit1->value(), 3);
    }

    // The selector has 16 entries. The tooltip is the shown name and colourToText the stored text;
    // the two differ at index 8, which shows as White but stores clHighlight.
    void colourList()
    {
        auto dialog = open();
        TAdvTextColorSelector* colours = dialog->AdvTextColorSelector1;
        QCOMPARE(colours->count(), 16);
        QStringList hints;
        QStringList names;
        for (int index = 0; index < colours->count(); ++index) {
            hints << colours->itemData(index, Qt::ToolTipRole).toString();
            names << QString::fromStdString(colourToText(colours->colourAt(index)));
        }
        QCOMPARE(hints, (QStringList{"Black", "Gray", "Maroon", "Olive", "Green", "Teal", "Navy",
                                     "Purple", "White", "Silver", "Red", "Yellow", "Lime", "Aqua",
                                     "Blue", "Fuchsia"}));
        QCOMPARE(names,
                 (QStringList{"clBlack", "clGray", "clMaroon", "clOlive", "clGreen", "clTeal",
                              "clNavy", "clPurple", "clHighlight", "clSilver", "clRed", "clYellow",
                              "clLime", "clAqua", "clBlue", "clFuchsia"}));
    }

    // round and highlight go into the settings, and the other columns are what the dialog must
    // show. For example, Round -1 leaves CheckBox1 off with the spin edit disabled at 2, and
    // "clnavy" is shown as clNavy.
    void filling_data()
    {
        QTest::addColumn<int>("round");
        QTest::addColumn<QString>("highlight");
        QTest::addColumn<bool>("rounding");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("highlighting");
        QTest::addColumn<QString>("colour");
        QTest::newRow("no rounding") << -1 << "clRed" << false << 2 << true << "clRed";
        QTest::newRow("whole numbers") << 0 << "clBlue" << true << 0 << true << "clBlue";
        QTest::newRow("eighteen") << 18 << "clnavy" << true << 18 << true << "clNavy";
        // "none" turns highlighting off while the selector still shows clRed.
        QTest::newRow("no highlight") << 2 << "none" << true << 2 << false << "clRed";
        QTest::newRow("selection colour")
            << 2 << "clHighlight" << true << 2 << true << "clHighlight";
        QTest::newRow("hexadecimal red") << 2 << "$000000FF" << true << 2 << true << "clRed";
        // A colour that is not one of the 16 entries is still shown and kept, so saving unchanged
        // does not lose it.
        QTest::newRow("colour outside the list is kept")
            << 2 << "$00123456" << true << 2 << true << "$00123456";
    }

    // The caption labels stay enabled and only take the disabled grey when their control is off;
    // the spin edit and colour selector follow their check boxes.
    void filling()
    {
        QFETCH(int, round);
        QFETCH(QString, highlight);
        QFETCH(bool, rounding);
        QFETCH(int, decimals);
        QFETCH(bool, highlighting);
        QFETCH(QString, colour);
        settings.Round = round;
        settings.HighlightChanges = highlight.toStdString();
        auto dialog = open();
        QCOMPARE(dialog->CheckBox1->isChecked(), rounding);
        QCOMPARE(dialog->AdvSpinEdit1->value(), decimals);
        QCOMPARE(dialog->AdvSpinEdit1->isEnabled(), rounding);
        QVERIFY(dialog->AdvSpinEdit1Label->isEnabled());
        QCOMPARE(captionColour(dialog->AdvSpinEdit1Label) == disabledGrey(dialog.get()), !rounding);
        QCOMPARE(dialog->CheckBox2->isChecked(), highlighting);
        QCOMPARE(dialog->AdvTextColorSelector1->isEnabled(), highlighting);
        QCOMPARE(captionColour(dialog->Label1) == disabledGrey(dialog.get()), !highlighting);
        QCOMPARE(
            QString::fromStdString(colourToText(dialog->AdvTextColorSelector1->selectedColor())),
            colour);
        QCOMPARE(dialog->CheckBox5->isChecked(), settings.KeepVAT);
    }

    // colourIndex picks from the 16-entry list: 14 is Blue, 10 Red, 3 Olive and 8 the selection
    // colour.
    void storing_data()
    {
        QTest::addColumn<bool>("rounding");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("highlighting");
        QTest::addColumn<int>("colourIndex");
        QTest::addColumn<int>("round");
        QTest::addColumn<QString>("highlight");
        QTest::newRow("both on") << true << 4 << true << 14 << 4 << "clBlue";
        QTest::newRow("rounding off stores -1 whatever the spin shows")
            << false << 7 << true << 10 << -1 << "clRed";
        QTest::newRow("highlight off stores none whatever the colour")
            << true << 0 << false << 3 << 0 << "none";
        QTest::newRow("the ninth colour is the selection colour")
            << true << 2 << true << 8 << 2 << "clHighlight";
    }

    // Turns both boxes on first so the value and colour can be set on enabled controls, then sets
    // the final state. This shows that a switched-off box stores -1 or "none" whatever its
    // disabled control still shows.
    void storing()
    {
        QFETCH(bool, rounding);
        QFETCH(int, decimals);
        QFETCH(bool, highlighting);
        QFETCH(int, colourIndex);
        QFETCH(int, round);
        QFETCH(QString, highlight);
        auto dialog = open();
        dialog->CheckBox1->setChecked(true);
        dialog->AdvSpinEdit1->setValue(decimals);
        dialog->CheckBox1->setChecked(rounding);
        dialog->CheckBox2->setChecked(true);
        dialog->AdvTextColorSelector1->setCurrentIndex(colourIndex);
        dialog->CheckBox2->setChecked(highlighting);
        dialog->CheckBox5->setChecked(false);
        dialog->CheckBox3->setChecked(true);
        dialog->CheckBox4->setChecked(true);
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(settings.Round, round);
        QCOMPARE(QString::fromStdString(settings.HighlightChanges), highlight);
        QCOMPARE(settings.KeepVAT, false);
        QCOMPARE(settings.Foreground, true);
        QCOMPARE(settings.MinimizeToTray, true);
    }

    // Unusual values must survive an unchanged Speichern: Round -1 and a colour outside the list.
    void savingUnchangedKeepsEverything()
    {
        settings = AppSettings{",", -1, "$00123456", false, true, true, true};
        const AppSettings before = settings;
        auto dialog = open();
        dialog->Button1->click();
        QVERIFY(settings == before);
    }

    // CheckBox6 sits below CheckBox4 and follows CheckBox5 in the focus chain. It is enabled only
    // while CheckBox1 is checked, and its stored value is still shown when it starts disabled.
    void commercialRoundingFollowsWerteRunden()
    {
        auto dialog = open();
        QCOMPARE(dialog->CheckBox6->text(),
                 QStringLiteral("&Kaufmännisch runden (wie in der Buchhaltung)"));
        QCOMPARE(dialog->size(), QSize(314, 224));
        QVERIFY(dialog->CheckBox6->geometry().top() >= dialog->CheckBox4->geometry().bottom());
        QCOMPARE(dialog->CheckBox5->nextInFocusChain(), dialog->CheckBox6);
        QVERIFY(dialog->CheckBox6->isEnabled());
        dialog->CheckBox1->setChecked(false);
        QVERIFY(!dialog->CheckBox6->isEnabled());
        dialog->CheckBox1->setChecked(true);
        dialog->CheckBox6->setChecked(true);
        dialog->Button1->click();
        QVERIFY(settings.CommercialRounding);

        // With Round -1 CheckBox1 starts unchecked, so the reopened dialog shows the stored tick
        // on a disabled box.
        settings.Round = -1; // the box starts disabled without rounding
        auto again = open();
        QVERIFY(again->CheckBox6->isChecked());
        QVERIFY(!again->CheckBox6->isEnabled());
    }

    // CheckBox7 comes last in layout and focus order, starts unchecked from init's settings and
    // stays enabled whatever CheckBox1 shows.
    void thousandsSeparatorsAlwaysEnabledAndLast()
    {
        auto dialog = open();
        QCOMPARE(dialog->CheckBox7->text(), QStringLiteral("&Tausenderpunkte"));
        QVERIFY(dialog->CheckBox7->geometry().top() >= dialog->CheckBox6->geometry().bottom());
        QVERIFY(dialog->CheckBox7->geometry().bottom() < dialog->height());
        QCOMPARE(dialog->CheckBox6->nextInFocusChain(), dialog->CheckBox7);
        QVERIFY(!dialog->CheckBox7->isChecked());
        // Unrounded results are grouped too: the box never depends on "Werte runden".
        for (const bool rounded : {false, true, false}) {
            dialog->CheckBox1->setChecked(rounded);
            QVERIFY(dialog->CheckBox7->isEnabled());
        }
        dialog->CheckBox7->setChecked(true);
        dialog->Button1->click();
        QVERIFY(settings.ThousandsSeparators);
        // Round is -1 because the loop left CheckBox1 unchecked before Speichern.
        QCOMPARE(settings.Round, -1);

        // Unticking and then pressing Abbrechen keeps the stored true; only Speichern with the box
        // unticked stores false.
        auto again = open();
        QVERIFY(again->CheckBox7->isChecked());
        again->CheckBox7->setChecked(false);
        again->Button2->click();
        QVERIFY(settings.ThousandsSeparators);
        auto third = open();
        third->CheckBox7->setChecked(false);
        third->Button1->click();
        QVERIFY(!settings.ThousandsSeparators);
    }

    void cancellingChangesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Abbrechen") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box") << "close";
    }

    // Changes every control first, so any value that leaked through a cancel would make settings
    // differ from the copy.
    void cancellingChangesNothing()
    {
        QFETCH(QString, how);
        const AppSettings before = settings;
        auto dialog = open();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        dialog->CheckBox1->setChecked(false);
        dialog->AdvSpinEdit1->setValue(9);
        dialog->CheckBox2->setChecked(false);
        dialog->AdvTextColorSelector1->setCurrentIndex(0);
        dialog->CheckBox5->setChecked(false);
        dialog->CheckBox3->setChecked(true);
        dialog->CheckBox4->setChecked(true);
        dialog->CheckBox6->setChecked(true);
        dialog->CheckBox7->setChecked(true);
        if (how == QLatin1String("button")) {
            QTest::mouseClick(dialog->Button2, Qt::LeftButton);
        } else if (how == QLatin1String("escape")) {
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        } else {
            // Closing through the close box rejects the dialog, as the other two ways do.
            dialog->close();
        }
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(settings == before);
    }

    // The Hilfe button and F1 on a child control each ask for topic 60, and neither closes the
    // dialog.
    void helpButtonAndF1OpenTopic60()
    {
        auto dialog = open();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        QTest::mouseClick(dialog->Button3, Qt::LeftButton);
        QTest::keyClick(dialog->CheckBox1, Qt::Key_F1);
        QCOMPARE(help.topics, (std::vector<int>{60, 60}));
        QVERIFY(dialog->isVisible());
    }
};

// What the main window does with the dialog's result.
class SettingsAppliedTest : public QObject {
    Q_OBJECT

private:
    // Recreated for every test function, so each starts its own main window with a fresh
    // configuration folder.
    std::unique_ptr<FormFixture> fixture;
    RecordingHelp help;
    // Points to the window that the fixture started; it is used only between init and cleanup,
    // which destroys the fixture.
    TForm1* form = nullptr;

private slots:
    // The recording help is attached before start(), so the window asks it for topics.
    void init()
    {
        fixture = std::make_unique<FormFixture>();
        fixture->help = &help;
        form = &fixture->start();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form));
    }

    void cleanup() { fixture.reset(); }

    // Stay-on-top and blue highlighting take effect on Speichern. Changing window flags hides a Qt
    // window, so the checks also require that the window is visible again at its old position.
    void stayOnTopAndHighlightAppliedAtOnce()
    {
        form->AdvEditBtn1->setText(QStringLiteral("5"));
        form->AdvEditBtn1->setModified(true);
        const QPoint position = form->pos();
        onNextModal<TEinstellungen>([](TEinstellungen& dialog) {
            dialog.CheckBox3->setChecked(true);
            dialog.CheckBox2->setChecked(true);
            dialog.AdvTextColorSelector1->setCurrentIndex(14); // Blue
            dialog.Button1->click();
        });
        form->Einstellungen1->trigger();
        QVERIFY(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(form->isVisible());
        QCOMPARE(form->pos(), position);
        // All three edit fields take the highlight colour; only AdvEditBtn1 was marked modified,
        // so its text turns blue.
        for (TAdvEdit* field : {static_cast<TAdvEdit*>(form->AdvEditBtn1),
                                static_cast<TAdvEdit*>(form->AdvEditBtn2), form->AdvEdit1}) {
            QVERIFY(field->showModified());
            QCOMPARE(field->modifiedColor(), QColor(Qt::blue));
        }
        QCOMPARE(form->AdvEditBtn1->palette().color(QPalette::Text), QColor(Qt::blue));

        // Switching both off stores "none", and the modified field's text returns to the
        // application palette's colour.
        onNextModal<TEinstellungen>([](TEinstellungen& dialog) {
            dialog.CheckBox3->setChecked(false);
            dialog.CheckBox2->setChecked(false);
            dialog.Button1->click();
        });
        form->Einstellungen1->trigger();
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(fixture->settings.HighlightChanges, std::string("none"));
        QVERIFY(!form->AdvEditBtn1->showModified());
        QCOMPARE(form->AdvEditBtn1->palette().color(QPalette::Text),
                 QApplication::palette(form->AdvEditBtn1).color(QPalette::Text));
    }

    // Worked: 100 net at 19 gives 119, written with the two chosen decimals as "119,00".
    void roundingAppliesToTheNextResult()
    {
        form->AdvEditBtn1->setText(QStringLiteral("100"));
        form->AdvEdit1->setText(QStringLiteral("19"));
        onNextModal<TEinstellungen>([](TEinstellungen& dialog) {
            dialog.CheckBox1->setChecked(true);
            dialog.AdvSpinEdit1->setValue(2);
            dialog.Button1->click();
        });
        form->Einstellungen1->trigger();
        // Clicking the button of AdvEditBtn2 computes the gross from the net and rate fields.
        QTest::mouseClick(form->AdvEditBtn2->button(), Qt::LeftButton);
        QCOMPARE(form->AdvEditBtn2->text(), QStringLiteral("119,00"));
    }

    // Worked: 0,50 × 1,19 = 0,595 and 1,50 × 0,19 = 0,285, both on a half cent. The off row
    // expects the lower cent and the on row the upper one.
    void commercialRoundingInTheWindow_data()
    {
        QTest::addColumn<bool>("commercial");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("clipboardNetVat");
        QTest::newRow("off: judged on the binary value") << false << "0,59"
                                                         << "0,28";
        QTest::newRow("on: as bookkeeping rounds") << true << "0,60"
                                                   << "0,29";
    }

    // Sets the settings on the fixture directly, without the dialog, then checks both the window's
    // result and the tray's clipboard conversion.
    void commercialRoundingInTheWindow()
    {
        QFETCH(bool, commercial);
        QFETCH(QString, gross);
        QFETCH(QString, clipboardNetVat);
        fixture->settings.Round = 2;
        fixture->settings.CommercialRounding = commercial;
        form->AdvEditBtn1->setText(QStringLiteral("0,50"));
        form->AdvEdit1->setText(QStringLiteral("19"));
        QTest::mouseClick(form->AdvEditBtn2->button(), Qt::LeftButton);
        QCOMPARE(form->AdvEditBtn2->text(), gross);
        // The tray's conversions follow the same rule: VAT of 1,50 net.
        QApplication::clipboard()->setText(QStringLiteral("1,50"));
        // Calls the popup handler before the menu item, in the order the tray menu would.
        form->PopupMenu1Popup(form->PopupMenu1);
        form->BruttoPart1Click(form->BruttoPart1);
        QCOMPARE(QApplication::clipboard()->text(), clipboardNetVat);
    }

    // CommercialRounding is written under [Calculation] with CRLF and read back at the next start.
    // A file without the key reads off, the key is left out when never set, and once stored it is
    // kept as 0.
    void commercialRoundingKeptInKeltaIni()
    {
        fixture->settings.CommercialRounding = true;
        form->close();
        // Read after close() because the test expects the file to be written when the window
        // closes.
        const std::string ini = fixture->config();
        const size_t tray = ini.find("MinimizeToTray=");
        const size_t commercial = ini.find("CommercialRounding=1\r\n");
        QVERIFY(tray != std::string::npos);
        QVERIFY(commercial != std::string::npos);
        // A missing "[Calculation]" gives npos, larger than any position, so this check also fails
        // when the section header is absent.
        QVERIFY(ini.find("[Calculation]") < commercial);
        // Read back at the next start; a file without the key reads off.
        FormFixture next;
        next.folder.write("kelta.ini", ini);
        next.start();
        QVERIFY(next.settings.CommercialRounding);
        FormFixture without;
        without.start();
        QVERIFY(!without.settings.CommercialRounding);
        // Never chosen: the key is not written; once stored, it is kept, also when off.
        without.form->close();
        QVERIFY(without.config().find("CommercialRounding") == std::string::npos);
        next.settings.CommercialRounding = false;
        next.form->close();
        QVERIFY(next.config().find("CommercialRounding=0\r\n") != std::string::npos);
    }

    // With separators on, '.' is typeable and results are grouped. Worked: 1234,56 × 1,19 =
    // 1469,1264, shown as 1.469,13 with two decimals.
    void thousandsSeparatorsFromTheDialogApplyAtOnce()
    {
        fixture->settings.Round = 2;
        form->AdvEdit1->setText(QStringLiteral("19"));
        // The dialog is modal, so its reaction is arranged with onNextModal before the menu action
        // is triggered.
        const auto choose = [this](bool on) {
            onNextModal<TEinstellungen>([on](TEinstellungen& dialog) {
                dialog.CheckBox7->setChecked(on);
                dialog.Button1->click();
            });
            form->Einstellungen1->trigger();
            QCOMPARE(fixture->settings.ThousandsSeparators, on);
        };
        choose(true);
        form->AdvEditBtn1->clear();
        form->AdvEditBtn1->setFocus();
        QTest::keyClicks(form->AdvEditBtn1, QStringLiteral("1.234,56"));
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("1.234,56"));
        QTest::mouseClick(form->AdvEditBtn2->button(), Qt::LeftButton);
        QCOMPARE(form->AdvEditBtn2->text(), QStringLiteral("1.469,13"));

        // Off again: the key is refused and results are written as ever.
        choose(false);
        form->AdvEditBtn1->clear();
        QTest::keyClicks(form->AdvEditBtn1, QStringLiteral("1.234,56"));
        // With separators off the point is refused, so typing "1.234,56" leaves "1234,56".
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("1234,56"));
        QTest::mouseClick(form->AdvEditBtn2->button(), Qt::LeftButton);
        QCOMPARE(form->AdvEditBtn2->text(), QStringLiteral("1469,13"));
        // Neither round trip may raise a message box.
        QVERIFY(fixture->messages.messages.empty());
    }

    // Same rules as CommercialRounding: written under [Calculation] when set, read back at start,
    // and then '.' is among the edit's valid characters.
    void thousandsSeparatorsKeptInKeltaIni()
    {
        fixture->settings.ThousandsSeparators = true;
        form->close();
        const std::string ini = fixture->config();
        const size_t grouped = ini.find("ThousandsSeparators=1\r\n");
        QVERIFY(grouped != std::string::npos);
        QVERIFY(ini.find("[Calculation]") < grouped);
        FormFixture next;
        next.folder.write("kelta.ini", ini);
        next.start();
        QVERIFY(next.settings.ThousandsSeparators);
        QVERIFY(next.form->AdvEditBtn1->validChars().contains(QLatin1Char('.')));
        // Never chosen: the key is not written and the point is no typeable character;
        // once stored, the key is kept, also when off.
        FormFixture without;
        without.start();
        QVERIFY(!without.settings.ThousandsSeparators);
        // Without the setting only digits and the comma are typeable.
        QCOMPARE(without.form->AdvEditBtn1->validChars(), QStringLiteral("0123456789,"));
        without.form->close();
        QVERIFY(without.config().find("ThousandsSeparators") == std::string::npos);
        next.settings.ThousandsSeparators = false;
        next.form->close();
        QVERIFY(next.config().find("ThousandsSeparators=0\r\n") != std::string::npos);
    }

    // Flips two settings and presses Abbrechen; the window's stay-on-top state and Round must stay
    // as before.
    void cancelLeavesTheWindowAlone()
    {
        const AppSettings before = fixture->settings;
        onNextModal<TEinstellungen>([](TEinstellungen& dialog) {
            dialog.CheckBox3->setChecked(!dialog.CheckBox3->isChecked());
            dialog.CheckBox1->setChecked(!dialog.CheckBox1->isChecked());
            dialog.Button2->click();
        });
        form->Einstellungen1->trigger();
        QCOMPARE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint), before.Foreground);
        QCOMPARE(fixture->settings.Round, before.Round);
    }

    // An unreadable colour produces exactly one message naming the dialog and a log entry. The
    // dialog still opens with highlighting on in red, and Speichern stores clRed.
    void unreadableColourIsReportedAndTheDialogStillOpens()
    {
        // The failure in filling the dialog is the dialog's own: it is reported with the
        // dialog as sender, and the dialog shows with red, so that saving repairs the file.
        fixture->settings.HighlightChanges = "keine Farbe";
        bool shown = false;
        onNextModal<TEinstellungen>([&](TEinstellungen& dialog) {
            shown = true;
            QCOMPARE(fixture->messages.messages.size(), size_t(1));
            QCOMPARE(fixture->messages.messages[0].caption, std::string("Unerwarteter Fehler"));
            QVERIFY(fixture->messages.messages[0].text.find(
                        "dem ObjektEinstellungen (TEinstellungen).") != std::string::npos);
            QVERIFY(dialog.CheckBox2->isChecked());
            QVERIFY(dialog.AdvTextColorSelector1->isEnabled());
            QCOMPARE(dialog.AdvTextColorSelector1->selectedColor(), clRed);
            dialog.Button1->click();
        });
        form->Einstellungen1->trigger();
        QVERIFY(shown);
        QCOMPARE(fixture->settings.HighlightChanges, std::string("clRed"));
        QVERIFY(fixture->folder.read("ErrorLog.txt")
                    .find("(gemeldet von: Einstellungen (TEinstellungen))") != std::string::npos);
    }

    // Runs twice in fresh fixtures, once cancelling and once saving; after closing, every key must
    // hold its file value except the colour, which only the saving run repairs.
    void unreadableColourInTheFileLosesNoOtherSetting()
    {
        // Start-up stops at the colour it cannot read; what it never read stays as the file
        // has it, in the dialog and at closing.
        const std::string ini = "[Common]\r\nHighlightChanges=#ff0000\r\nKeepVAT=1\r\n"
                                "Foreground=1\r\nMinimizeToTray=1\r\n[Calculation]\r\nRound=3\r\n"
                                "VAT=7\r\nCommercialRounding=1\r\nThousandsSeparators=1\r\n";
        const std::vector<std::pair<const char*, const char*>> keys{
            {"Common", "HighlightChanges"},
            {"Common", "KeepVAT"},
            {"Common", "Foreground"},
            {"Common", "MinimizeToTray"},
            {"Calculation", "Round"},
            {"Calculation", "VAT"},
            {"Calculation", "CommercialRounding"},
            {"Calculation", "ThousandsSeparators"}};
        // Reads each key straight from the file on disk, with "-" for a key that is missing.
        const auto values = [&keys](const FormFixture& run) {
            std::vector<std::string> read;
            for (const auto& [section, key] : keys) {
                read.push_back(readProfileString(run.paths.ConfigFile, section, key, "-", 99));
            }
            return read;
        };
        for (const bool save : {false, true}) {
            FormFixture run;
            run.folder.write("kelta.ini", ini);
            TForm1& started = run.start();
            // The one message is start-up's report of the colour it could not read.
            QCOMPARE(run.messages.messages.size(), size_t(1)); // the report of the start
            const std::vector<std::string> before = values(run);
            onNextModal<TEinstellungen>([&](TEinstellungen& dialog) {
                QCOMPARE(dialog.AdvSpinEdit1->value(), 3);
                QVERIFY(dialog.CheckBox2->isChecked());
                QCOMPARE(dialog.AdvTextColorSelector1->selectedColor(), clRed);
                QVERIFY(dialog.CheckBox5->isChecked()); // never read at start-up: the file's
                QVERIFY(dialog.CheckBox3->isChecked());
                QVERIFY(dialog.CheckBox4->isChecked());
                QVERIFY(dialog.CheckBox6->isChecked());
                QVERIFY(dialog.CheckBox7->isChecked());
                save ? dialog.Button1->click() : dialog.Button2->click();
            });
            started.Einstellungen1->trigger();
            started.close();
            std::vector<std::string> expected = before;
            if (save) {
                // Only the colour changes when saving; the VAT rate is not in the dialog and keeps
                // its file value.
                expected[0] =
                    "clRed"; // repaired; the stored rate stays: never shown, never changed
            }
            QCOMPARE(values(run), expected);
        }
    }

    // The Inhalt1 menu item and F1 on a field of the main window each ask for topic 40.
    void helpOfTheMainWindowIsTopic40()
    {
        form->Inhalt1->trigger();
        form->AdvEditBtn1->setFocus();
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_F1);
        QCOMPARE(help.topics, (std::vector<int>{40, 40}));
    }
};

// Runs both test classes in one process with a single application object.
int main(int argc, char** argv)
{
    // Uses the offscreen platform when none is chosen, so the tests run without a display; it must
    // be set before TApplication is constructed, which picks the platform.
    if (!std::getenv("QT_QPA_PLATFORM")) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    TApplication application(argc, argv);
    application.setTitle("Fiskalo");
    SettingsDialogTest dialog;
    SettingsAppliedTest applied;
    // qExec returns the number of failures; the bitwise OR runs both classes and gives a non-zero
    // exit code if either fails.
    return QTest::qExec(&dialog, argc, argv) | QTest::qExec(&applied, argc, argv);
}

#include "SettingsDialogTest.moc"
