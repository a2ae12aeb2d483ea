// A bookkeeper's day at the main window: no click lost to an open completion list, the
// two German rates at a key, and a refused paste that is seen.
#include "FormFixture.h"
#include "TestMain.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"
#include "support/HeardNotices.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

namespace {

// Runs the main window through a working day with QtTest. Each slot gets a fresh, shown window
// from a FormFixture in init, and cleanup drops it, so history, tape and messages start empty
// every time. Text is typed one character at a time. Clicks go through the window handle, so an
// open completion popup sees them before the target does. openNetList fills the net field's
// history and reopens its popup, which the first two tests need to check that clicks and Escape
// still do what they should. The other slots check the Ctrl shortcuts that set the rate, the rate
// history offered on a first start, and a refused paste: it calls OnRefused and shows a tooltip
// beside the field.
void typeInto(QWidget* field, const QString& text)
{
    // Each character goes as a text-only click with Key_unknown, so the field's own key handling
    // accepts or refuses it as typed input. Focus is left as it is, so callers set it first.
    for (const QChar character : text) {
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character),
                            Qt::NoModifier);
    }
}

// A click as the window system delivers it: to the window, which hands it to an open popup
// first (QTest's clicks on a widget go to the widget itself).
void clickThroughTheWindow(QWidget* target)
{
    QWidget* window = target->window();
    // mapTo turns the target's centre into window coordinates, because the QWindow overload of
    // mouseClick takes a position relative to that window.
    const QPoint at = target->mapTo(window, target->rect().center());
    // Sending to windowHandle() takes the path of a real click, so Qt's popup handling gets the
    // event first and must pass it on or swallow it.
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

class BookkeepingDayTest : public QObject {
    Q_OBJECT

private:
    // Owns the window, its settings folder and recorded message boxes; replaced in init and in
    // tests that need another kelta.ini.
    std::unique_ptr<FormFixture> fixture;
    // Points into fixture->form, so it is only valid while that fixture lives; it is refreshed
    // whenever fixture is replaced.
    TForm1* form = nullptr;

    // The net field has held "1234,56"; typing "12" into it again opens its history list.
    QAbstractItemView* openNetList()
    {
        form->AdvEditBtn1->setFocus();
        form->AdvEditBtn1->selectAll();
        typeInto(form->AdvEditBtn1, "1234,56");
        // Leaving the field is what records "1234,56" into its history.
        form->AdvEditBtn2->setFocus(); // left: remembered
        form->AdvEditBtn1->setFocus();
        form->AdvEditBtn1->selectAll();
        // "12" is a prefix of the remembered "1234,56", so the completer has a match and shows its
        // popup.
        typeInto(form->AdvEditBtn1, "12");
        // The popup may not be visible yet when returned; callers wait for it with QTRY_VERIFY.
        QAbstractItemView* list = form->AdvEditBtn1->historyCompleter()->popup();
        return list;
    }

private slots:
    void init()
    {
        fixture = std::make_unique<FormFixture>();
        // QVERIFY in init skips the slot if the window could not be started and shown.
        QVERIFY(fixture->startShown(2));
        form = fixture->form.get();
        // Cleared so notices from starting up do not count against a test's empty-messages checks.
        fixture->messages.messages.clear();
    }

    void cleanup()
    {
        // A tooltip is a separate top-level widget, so it is hidden before the window goes;
        // otherwise the next slot's QToolTip::isVisible checks would see it.
        QToolTip::hideText();
        fixture.reset();
        form = nullptr;
    }

    void aClickOnAFieldButtonRunsItsCommandWhileTheListIsOpen_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("gross");
        QTest::addColumn<QString>("share");
        // button is a 1-based index into the three fields that carry buttons; gross, share and
        // rate are the texts expected in AdvEditBtn2, AdvEditBtn3 and AdvEdit2. Gross row: net 12
        // at 19 % gives 12 × 1,19 = 14,28 and a share of 2,28. Share row: 119 − 12 = 107,00, and
        // 107 / 12 × 100 = 891,67.
        QTest::addColumn<QString>("rate");
        // 12 net at 19 %: the gross amount and its share.
        QTest::newRow("gross button") << 2 << "14,28"
                                      << "2,28"
                                      << "19";
        // 12 net beside the old 119 gross: the share and the rate.
        QTest::newRow("share button") << 3 << "119"
                                      << "107,00"
                                      << "891,67";
    }

    void aClickOnAFieldButtonRunsItsCommandWhileTheListIsOpen()
    {
        QFETCH(int, button);
        QFETCH(QString, gross);
        QFETCH(QString, share);
        QFETCH(QString, rate);
        // Set before the list opens. In the gross row the command overwrites it; in the share row
        // it is the old gross beside net 12.
        form->AdvEditBtn2->setText(QStringLiteral("119"));
        QAbstractItemView* list = openNetList();
        QTRY_VERIFY(list->isVisible());

        TAdvEditBtn* buttons[] = {form->AdvEditBtn1, form->AdvEditBtn2, form->AdvEditBtn3};
        // button − 1 maps the 1-based column onto the array, so 2 picks the gross field's button.
        QToolButton* target = buttons[button - 1]->button();
        clickThroughTheWindow(target);

        // The popup must close as the click goes through, not stay open over the result.
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(form->AdvEditBtn2->text(), gross);
        QCOMPARE(form->AdvEditBtn3->text(), share);
        QCOMPARE(form->AdvEdit2->text(), rate);
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("12")); // no entry was taken
        // Exactly one tape row shows the command ran once: the click was neither swallowed by the
        // popup nor delivered twice.
        QCOMPARE(form->tape().rows().size(), std::size_t(1));
        QVERIFY(!target->isDown()); // not left pressed for the next click
        // No error box: the command read the net as 12, not as a completion.
        QVERIFY(fixture->messages.messages.empty());
    }

    void aClickIntoAnotherFieldMovesTheFocusThereAndKeysKeepTheirMeaning()
    {
        QAbstractItemView* list = openNetList();
        QTRY_VERIFY(list->isVisible());
        // Clicks the rate field while the net field's list is open.
        clickThroughTheWindow(form->AdvEdit1);
        QTRY_VERIFY(!list->isVisible());
        // Focus can arrive only after the popup has closed, so it is polled.
        QTRY_VERIFY(form->AdvEdit1->hasFocus());
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("12"));

        // Escape in the open list closes it and nothing else.
        list = openNetList();
        QTRY_VERIFY(list->isVisible());
        // Sent to the popup itself, which holds the keyboard while it is shown.
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("12"));
        // The window is still shown, so Escape did not go on to close it.
        QVERIFY(form->isVisible());
        // No command ran anywhere in this test.
        QCOMPARE(form->tape().rows().size(), std::size_t(0));
    }

    void theTwoGermanRatesAreAKeyAwayAndChangeNothingButTheRateField_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("rate");
        // item is the QAction's objectName; the key travels as int because Qt::Key is cast back
        // when building the shortcut.
        QTest::newRow("19 %") << "MwSt19Regelsatz1" << int(Qt::Key_9) << "19";
        QTest::newRow("7 %") << "MwSt7ermigt1" << int(Qt::Key_7) << "7";
    }

    void theTwoGermanRatesAreAKeyAwayAndChangeNothingButTheRateField()
    {
        QFETCH(QString, item);
        QFETCH(int, key);
        QFETCH(QString, rate);
        // findChild searches by objectName, so a renamed menu item fails here rather than later.
        auto* action = form->findChild<QAction*>(item);
        QVERIFY(action != nullptr);
        // In "Bearbeiten", after the tape, on keys no other item uses.
        const QList<QAction*> items = form->Bearbeiten1->actions();
        QVERIFY(items.indexOf(action) > items.indexOf(form->Rechenstreifen1));
        QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key(key)));
        // Every menu under the menu bar is scanned; a clash names the other item's text in the
        // failure message.
        for (QMenu* menu : form->menuBar()->findChildren<QMenu*>()) {
            for (QAction* other : menu->actions()) {
                QVERIFY2(other == action || other->shortcut() != action->shortcut(),
                         qPrintable(other->text()));
            }
        }

        // The rate starts at 16, which neither shortcut sets, so a change is visible. Cursor
        // position 1 in the net field lets the test show the key left the caret where it was.
        form->AdvEdit1->setText(QStringLiteral("16"));
        form->AdvEditBtn1->setText(QStringLiteral("100"));
        form->AdvEditBtn2->setText(QStringLiteral("0"));
        form->AdvEditBtn1->setFocus();
        form->AdvEditBtn1->setCursorPosition(1);
        // Sent to the net field, not the rate field: the shortcut must work from wherever the
        // focus is.
        QTest::keyClick(form->AdvEditBtn1, Qt::Key(key), Qt::ControlModifier);

        QCOMPARE(form->AdvEdit1->text(), rate);
        QVERIFY(form->AdvEdit1->isModified()); // as if typed: marked changed
        QVERIFY(form->AdvEdit1->modifiedMarkShown());
        QVERIFY(form->AdvEditBtn1->hasFocus()); // nothing else happens
        QCOMPARE(form->AdvEditBtn1->cursorPosition(), 1);
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("100"));
        QCOMPARE(form->AdvEditBtn2->text(), QStringLiteral("0"));
        // No calculation ran, so the tape stays empty.
        QVERIFY(form->tape().rows().empty());
        // Setting the rate through the shortcut must not pop up the rate field's history list.
        QVERIFY(!form->AdvEdit1->historyCompleter()->popup()->isVisible());
        QVERIFY(fixture->messages.messages.empty());
    }

    void theRateHistoryOffersBothRatesFromTheFirstStart()
    {
        // Each slot starts from a fresh fixture, so this is the history as a first start has it.
        QVERIFY(form->AdvEdit1->history().contains(QStringLiteral("19")));
        QVERIFY(form->AdvEdit1->history().contains(QStringLiteral("7")));
        form->AdvEdit1->setFocus();
        form->AdvEdit1->clear();
        typeInto(form->AdvEdit1, "1");
        QAbstractItemView* list = form->AdvEdit1->historyCompleter()->popup();
        QTRY_VERIFY(list->isVisible());
        // "1" matches "19" but not "7", so the current completion is 19.
        QCOMPARE(form->AdvEdit1->historyCompleter()->currentCompletion(), QStringLiteral("19"));
        // Escape closes the list so it does not stay open into cleanup.
        QTest::keyClick(list, Qt::Key_Escape);
    }

    void aRefusedPasteIsSeenBesideTheFieldAsWellAsHeard()
    {
        // Collects spoken notices for the length of this test; the check after the tooltip expects
        // at least one.
        HeardNotices heard;
        int bells = 0;
        // Counts each refusal by reference, so the test can tell one refused paste from none or
        // two.
        form->AdvEditBtn1->OnRefused = [&bells] {
            ++bells;
        };
        form->AdvEditBtn1->setText(QStringLiteral("100"));
        form->AdvEditBtn1->setFocus();
        form->AdvEditBtn1->selectAll();
        // The amount follows a label, so the clipboard holds more than a number and the paste is
        // refused.
        QApplication::clipboard()->setText(QStringLiteral("Summe: 12,50"));
        // No tip is up beforehand, so the one checked later can only come from this paste.
        QVERIFY(!QToolTip::isVisible());
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_V, Qt::ControlModifier);

        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("100"));
        QCOMPARE(bells, 1);
        // The tooltip appears through the event loop, so it is polled.
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("Keine Zahl in der Zwischenablage"));
        // Beside the field, not somewhere on the screen.
        const QRect field(form->AdvEditBtn1->mapToGlobal(QPoint(0, 0)), form->AdvEditBtn1->size());
        QWidget* tip = nullptr;
        // QToolTip gives no access to its widget, so the visible top-level widget of Qt's tooltip
        // label class is found by class name.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->inherits("QTipLabel") && widget->isVisible()) {
                tip = widget;
            }
        }
        QVERIFY(tip != nullptr);
        // The tip grown by 40 pixels on every side must touch the field; a tip 30 pixels below the
        // field's bottom edge passes. The failure message gives the tip's position.
        QVERIFY2(tip->geometry().adjusted(-40, -40, 40, 40).intersects(field),
                 qPrintable(QStringLiteral("%1,%2").arg(tip->x()).arg(tip->y())));
        QTRY_VERIFY(!heard.all().isEmpty()); // and still spoken

        // An amount is taken and shows no note.
        QToolTip::hideText();
        // Waits for the old tip to go, so the later isVisible check cannot see it.
        QTRY_VERIFY(!QToolTip::isVisible());
        QApplication::clipboard()->setText(QStringLiteral("12,50"));
        form->AdvEditBtn1->selectAll();
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("12,50"));
        // Lets a delayed tip show before checking that none did.
        QCoreApplication::processEvents();
        QVERIFY(!QToolTip::isVisible());
        // Still one: the accepted paste did not call OnRefused.
        QCOMPARE(bells, 1);
    }

    void aPasteOfTheFieldsCharactersIsTakenAndTheCommandJudgesIt()
    {
        // With grouped amounts on, '.' is one of the field's characters: "12.50" goes in, as
        // the README says, and the command refuses it as no number.
        fixture = std::make_unique<FormFixture>();
        // Written before starting, so the window reads grouping as on from its first moment.
        fixture->folder.write("kelta.ini", "[Calculation]\r\nThousandsSeparators=1\r\n");
        QVERIFY(fixture->startShown(2));
        form = fixture->form.get();
        // With grouping on, '.' is among the characters the net field accepts.
        QVERIFY(form->AdvEditBtn1->validChars().contains(QLatin1Char('.')));
        int bells = 0;
        form->AdvEditBtn1->OnRefused = [&bells] {
            ++bells;
        };
        form->AdvEditBtn1->setFocus();
        form->AdvEditBtn1->selectAll();
        QApplication::clipboard()->setText(QStringLiteral("12.50"));
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("12.50"));
        // The field took the text, so OnRefused was not called and no tip appeared.
        QCOMPARE(bells, 0);
        QVERIFY(!QToolTip::isVisible());

        // Cleared so only the command's own box is counted.
        fixture->messages.messages.clear();
        // A plain click on the gross button, with no popup open, runs the gross command on
        // "12.50".
        QTest::mouseClick(form->AdvEditBtn2->button(), Qt::LeftButton);
        QCOMPARE(fixture->messages.messages.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(fixture->messages.messages[0].text),
                 QStringLiteral("Der Wert im Feld \"Netto-Betrag\" ist nicht korrekt."));
        // The refused command adds no tape row.
        QVERIFY(form->tape().rows().empty());
    }
};

FISKALO_GUI_TEST_MAIN(BookkeepingDayTest)
#include "BookkeepingDayTest.moc"
