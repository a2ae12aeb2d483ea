// The main window without a mouse and at first use: Ctrl+Enter, the refusal beep, focus
// after an invalid input, tooltips, read-only look, the window frame and F10.
#include "FormFixture.h"
#include "TestMain.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <utility>
#include <vector>

// Qt Test class that drives the real main window with simulated keys, accessibility calls and
// signals. QtTest calls init before, and cleanup after, every test function and every data row, so
// each case starts from a freshly started form.
class KeyboardUseTest : public QObject {
    Q_OBJECT

private:
    // Owns the started form and the list of messages the form reported. It is replaced in each
    // init and destroyed in cleanup.
    std::unique_ptr<FormFixture> fixture;
    // Points into the fixture's form. It dangles between cleanup and the next init, so it is only
    // used inside test functions.
    TForm1* form = nullptr;

    // Sets the three input fields with setText rather than by typing, so the setup does not depend
    // on keyboard handling.
    void fill(const QString& net, const QString& gross, const QString& rate)
    {
        form->AdvEditBtn1->setText(net);
        form->AdvEditBtn2->setText(gross);
        form->AdvEdit1->setText(rate);
    }
    // Looks the field up by object name among the form's descendants. A name that matches no
    // TAdvEdit gives null, which everyWayTextComesInMeetsTheFilter checks before use.
    TAdvEdit* field(const QString& name) const { return form->findChild<TAdvEdit*>(name); }

private slots:
    void init()
    {
        fixture = std::make_unique<FormFixture>();
        // A failing QVERIFY in init makes QtTest skip the following test function, so no test runs
        // against a form that did not start.
        QVERIFY(fixture->startShown(2));
        form = fixture->form.get();
    }

    void cleanup() { fixture.reset(); }

    // Each row names the field whose button Ctrl plus the key should press. "after" lists the
    // expected net, gross, share and computed rate in the order the test reads them.
    void ctrlEnterPressesTheFieldsButton_data()
    {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("after"); // net, gross, share, computed rate
        QTest::newRow("gross from net")
            << "AdvEditBtn2" << int(Qt::Key_Return) << QStringList{"100", "0", "19,00", "19"};
        // Keypad Enter in the net field computes net from a gross of 0, so net and share become
        // "0,00".
        QTest::newRow("net from gross, keypad Enter")
            << "AdvEditBtn1" << int(Qt::Key_Enter) << QStringList{"0,00", "0", "0,00", "19"};
        // These expected values are never compared: with gross 0 below net 100, the share command
        // reports a message and the test returns first.
        QTest::newRow("share and rate") << "AdvEditBtn3" << int(Qt::Key_Return)
                                        << QStringList{"100", "0", "-100,00", "-100,00"};
    }

    void ctrlEnterPressesTheFieldsButton()
    {
        QFETCH(QString, focused);
        QFETCH(int, key);
        QFETCH(QStringList, after);
        fill(QStringLiteral("100"), QStringLiteral("0"), QStringLiteral("19"));
        // Only the gross row expects a changed gross: net 100 at rate 19 gives 100 × 1,19 = 119,
        // shown with two decimals.
        if (focused == QLatin1String("AdvEditBtn2")) {
            after[1] = QStringLiteral("119,00");
        }
        field(focused)->setFocus();
        // Ctrl is required here; plainEnterCalculatesNothing shows that Return alone starts no
        // calculation.
        QTest::keyClick(field(focused), Qt::Key(key), Qt::ControlModifier);
        const QStringList shown{form->AdvEditBtn1->text(), form->AdvEditBtn2->text(),
                                form->AdvEditBtn3->text(), form->AdvEdit2->text()};
        // The share row checks the refusal instead: exactly one message, carrying the comparison
        // wording "ist kleiner als".
        if (focused == QLatin1String("AdvEditBtn3")) {
            // Gross below net: the command's own message, exactly as after a click.
            QCOMPARE(fixture->messages.messages.size(), size_t(1));
            QVERIFY(fixture->messages.messages.front().text.find("ist kleiner als") !=
                    std::string::npos);
            return;
        }
        QCOMPARE(shown, after);
    }

    // Gross 5 below net 100 would make the share command report a message. An empty message list
    // therefore shows that plain Return pressed no button in any of the four fields.
    void plainEnterCalculatesNothing()
    {
        fill(QStringLiteral("100"), QStringLiteral("5"), QStringLiteral("19"));
        // The casts give the braced list a single element type, TAdvEdit*, for the range-for.
        for (TAdvEdit* edit :
             {static_cast<TAdvEdit*>(form->AdvEditBtn1), static_cast<TAdvEdit*>(form->AdvEditBtn2),
              form->AdvEdit1, static_cast<TAdvEdit*>(form->AdvEditBtn3)}) {
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Return);
        }
        QCOMPARE(form->AdvEditBtn2->text(), QStringLiteral("5"));
        QCOMPARE(form->AdvEditBtn3->text(), QStringLiteral("0"));
        QVERIFY(fixture->messages.messages.empty());
    }

    // Under German number settings a digit is taken silently, while a point, a letter and a second
    // comma are each refused with one beep.
    void refusedCharacterBeepsAndChangesNothing_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("beeps");
        QTest::newRow("digit") << "12"
                               << "3"
                               << "123" << 0;
        QTest::newRow("point in German settings") << "12"
                                                  << "."
                                                  << "12" << 1;
        QTest::newRow("letter") << "12"
                                << "a"
                                << "12" << 1;
        QTest::newRow("second separator") << "1,2"
                                          << ","
                                          << "1,2" << 1;
    }

    void refusedCharacterBeepsAndChangesNothing()
    {
        QFETCH(QString, start);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(int, beeps);
        int heard = 0;
        // Counts refusals through the field's OnRefused callback. The lambda refers to a local;
        // the form holding the callback is destroyed in cleanup right after this function.
        form->AdvEditBtn1->OnRefused = [&heard] {
            ++heard;
        };
        form->AdvEditBtn1->setText(start);
        // Clearing the flag after setText lets isModified report only the typed character: it is
        // true exactly when the character was accepted, that is, when no beep is expected.
        form->AdvEditBtn1->clearModified();
        form->AdvEditBtn1->setFocus();
        // end(false) puts the caret after the last character without selecting, so "12" plus "3"
        // gives "123".
        form->AdvEditBtn1->end(false);
        // Key_unknown with a text delivers the character only as event text, so the filter must
        // judge the text and not a key code.
        QTest::sendKeyEvent(QTest::Click, form->AdvEditBtn1, Qt::Key_unknown, typed,
                            Qt::NoModifier);
        QCOMPARE(form->AdvEditBtn1->text(), after);
        QCOMPARE(heard, beeps);
        QCOMPARE(form->AdvEditBtn1->isModified(), beeps == 0);
    }

    // The three input fields must accept a digit from every route. The share and computed rate
    // fields are read-only and must take nothing.
    void everyWayTextComesInMeetsTheFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("editable");
        QTest::newRow("net") << "AdvEditBtn1" << true;
        QTest::newRow("gross") << "AdvEditBtn2" << true;
        QTest::newRow("rate") << "AdvEdit1" << true;
        QTest::newRow("share") << "AdvEditBtn3" << false;
        QTest::newRow("computed rate") << "AdvEdit2" << false;
    }

    void everyWayTextComesInMeetsTheFilter()
    {
        QFETCH(QString, name);
        QFETCH(bool, editable);
        TAdvEdit* target = field(name);
        QVERIFY(target);
        int beeps = 0;
        target->OnRefused = [&beeps] {
            ++beeps;
        };
        // The editable-text interface must exist even for the read-only fields, since the AT-SPI
        // routes below call it on every field.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(target);
        QVERIFY(accessible && accessible->editableTextInterface());
        QAccessibleEditableTextInterface* editable_ = accessible->editableTextInterface();

        // Each way delivers one text at the end of "12".
        const std::vector<std::pair<const char*, std::function<void(const QString&)>>> ways{
            {"Alt+key",
             [&](const QString& text) {
                 QTest::keyClick(target, text.at(0).toLatin1(), Qt::AltModifier);
             }},
            {"input method",
             [&](const QString& text) {
                 QInputMethodEvent event;
                 event.setCommitString(text);
                 QApplication::sendEvent(target, &event);
             }},
            {"paste",
             [&](const QString& text) {
                 QApplication::clipboard()->setText(text);
                 QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
             }},
            {"completion list",
             [&](const QString& text) {
                 // A completion choice replaces the whole text, so it is given "12" plus the new
                 // character, as a chosen history entry would be.
                 target->setLookupHistory(true);
                 target->end(false);
                 emit target->historyCompleter()->activated(QStringLiteral("12") + text);
             }},
            {"AT-SPI insert",
             [&](const QString& text) {
                 // Inserts at offset 2, directly after "12".
                 editable_->insertText(2, text);
             }},
            {"AT-SPI replace",
             [&](const QString& text) {
                 // Replaces the empty range from offset 2 to 2, which amounts to an insertion at
                 // the end.
                 editable_->replaceText(2, 2, text);
             }},
            {"AT-SPI value",
             [&](const QString& text) {
                 accessible->setText(QAccessible::Value, QStringLiteral("12") + text);
             }},
        };
        for (const auto& [way, deliver] : ways) {
            for (const QString& text : {QStringLiteral("e"), QStringLiteral("5")}) {
                // Only a digit sent to an editable field is taken. For example, "5" in the net
                // field must give "125" and set the modified flag, while "e" leaves "12"
                // unmodified even though it could start an exponent.
                const bool taken = editable && text == QStringLiteral("5");
                // Each delivery starts from "12", unmodified, focused and with the caret at the
                // end, so the routes do not build on one another.
                target->setText(QStringLiteral("12"));
                target->clearModified();
                target->setFocus();
                target->end(false);
                deliver(text);
                QVERIFY2(target->text() == (taken ? QStringLiteral("125") : QStringLiteral("12")),
                         qPrintable(QStringLiteral("%1 of \"%2\" gave \"%3\"")
                                        .arg(QLatin1String(way), text, target->text())));
                QVERIFY2(target->isModified() == taken, way);
            }
        }
        // Only the editable fields must beep at least once; the read-only ones may refuse
        // silently.
        if (editable) {
            QVERIFY2(beeps > 0, "a refused key is heard");
        }
    }

    // Alt with a letter must neither insert the letter nor block later digits: after 5, Alt+E and
    // 3 the field holds "53".
    void altLetterTypesNothingAndFiveAltEThreeIsFiftyThree()
    {
        // Alt+P has no access key; Alt+E between digits must not make an exponent.
        form->AdvEditBtn1->clear();
        form->AdvEditBtn1->setFocus();
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_P, Qt::AltModifier);
        QCOMPARE(form->AdvEditBtn1->text(), QString());
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_5);
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_E, Qt::AltModifier);
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_3);
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("53"));
        // "63,07" is 53 × 1,19, so the net was read as 53 and not as an exponent form.
        QTest::keyClick(form->AdvEditBtn2, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(form->AdvEditBtn2->text(), QStringLiteral("63,07"));
        QVERIFY(fixture->messages.messages.empty());
    }

    // Each row fills the three inputs, names the field whose button is clicked, and names the
    // field the message is about. The share command names gross when it is below net, and net when
    // it is zero.
    void focusGoesToTheFieldTheMessageNames_data()
    {
        QTest::addColumn<QString>("button");    // whose button is pressed
        QTest::addColumn<QStringList>("texts"); // net, gross, rate
        QTest::addColumn<QString>("named");
        QTest::newRow("net invalid")
            << "AdvEditBtn2" << QStringList{"1,2,3", "0", "19"} << "AdvEditBtn1";
        QTest::newRow("rate invalid")
            << "AdvEditBtn2" << QStringList{"100", "0", "1,2,3"} << "AdvEdit1";
        QTest::newRow("gross invalid")
            << "AdvEditBtn1" << QStringList{"100", "", "19"} << "AdvEditBtn2";
        QTest::newRow("gross below net")
            << "AdvEditBtn3" << QStringList{"100", "50", "19"} << "AdvEditBtn2";
        QTest::newRow("net is zero")
            << "AdvEditBtn3" << QStringList{"0", "50", "19"} << "AdvEditBtn1";
    }

    // After the single message, focus must be in the named field with all its text selected, so
    // the user can retype at once.
    void focusGoesToTheFieldTheMessageNames()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, texts);
        QFETCH(QString, named);
        fill(texts[0], texts[1], texts[2]);
        auto* pressed = form->findChild<TAdvEditBtn*>(button);
        pressed->setFocus();
        QTest::mouseClick(pressed->button(), Qt::LeftButton);
        QCOMPARE(fixture->messages.messages.size(), size_t(1));
        QCOMPARE(QApplication::focusWidget(), field(named));
        QCOMPARE(field(named)->selectedText(), field(named)->text());
    }

    // Each button's tooltip says in German what it computes and names the Ctrl+Enter shortcut.
    // Every field and button must also have an accessible name, and a missing one is reported by
    // object name.
    void buttonsAndFieldsSayWhatTheyDo()
    {
        QCOMPARE(form->AdvEditBtn2->button()->toolTip(),
                 QStringLiteral(
                     "Brutto-Betrag und Anteil aus dem Netto-Betrag berechnen (Strg+Eingabe)"));
        QCOMPARE(form->AdvEditBtn1->button()->toolTip(),
                 QStringLiteral(
                     "Netto-Betrag und Anteil aus dem Brutto-Betrag berechnen (Strg+Eingabe)"));
        QCOMPARE(form->AdvEditBtn3->button()->toolTip(),
                 QStringLiteral("Anteil und Mehrwertsteuersatz aus Netto- und Brutto-Betrag "
                                "berechnen (Strg+Eingabe)"));
        for (QWidget* widget :
             {static_cast<QWidget*>(form->AdvEditBtn1), static_cast<QWidget*>(form->AdvEditBtn2),
              static_cast<QWidget*>(form->AdvEdit1), static_cast<QWidget*>(form->AdvEditBtn3),
              static_cast<QWidget*>(form->AdvEdit2),
              static_cast<QWidget*>(form->AdvEditBtn1->button()),
              static_cast<QWidget*>(form->AdvEditBtn2->button()),
              static_cast<QWidget*>(form->AdvEditBtn3->button())}) {
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        }
    }

    // Result fields use the palette's Window colour as their Base colour, so they look read-only,
    // while the net field keeps the standard Base. A tooltip appears only for a long text, and the
    // computed rate's tooltip adds " %".
    void resultFieldsLookReadOnlyAndShowLongTextsInTheirTooltip()
    {
        // The application palette for the widget's class is the reference, not the field's own
        // palette.
        const QPalette standard = QApplication::palette(form->AdvEditBtn3);
        for (TAdvEdit* result : {static_cast<TAdvEdit*>(form->AdvEditBtn3), form->AdvEdit2}) {
            QCOMPARE(result->palette().color(QPalette::Base), standard.color(QPalette::Window));
        }
        QCOMPARE(form->AdvEditBtn1->palette().color(QPalette::Base),
                 standard.color(QPalette::Base));

        form->AdvEditBtn3->setText(QStringLiteral("19,00"));
        QCOMPARE(form->AdvEditBtn3->toolTip(), QString());
        form->AdvEditBtn3->setText(QStringLiteral("123456789012345,123456789"));
        QCOMPARE(form->AdvEditBtn3->toolTip(), QStringLiteral("123456789012345,123456789"));
        form->AdvEdit2->setText(QStringLiteral("18,9999999999999"));
        QCOMPARE(form->AdvEdit2->toolTip(), QStringLiteral("18,9999999999999 %"));
    }

    // Equal minimum and maximum sizes make the window fixed, and the maximize button hint must be
    // absent.
    void fixedSizeWithoutMaximize()
    {
        QCOMPARE(form->minimumSize(), form->maximumSize());
        QVERIFY(!form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    }

    // QTRY_VERIFY waits because the menu opens through the event loop. Escape closes the menu
    // again before cleanup.
    void f10OpensTheFirstMenu()
    {
        form->AdvEditBtn1->setFocus();
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_F10);
        QTRY_VERIFY(form->Datei1->isVisible());
        QCOMPARE(form->Datei1->activeAction(), form->Einstellungen1);
        QTest::keyClick(form->Datei1, Qt::Key_Escape);
    }

    // Between two menus the focus stays with the menu bar: passing through the field made a
    // screen reader name the field on every Left and Right.
    void f10ThenArrowsMoveFromMenuToMenuWithoutTheField()
    {
        form->AdvEditBtn1->setFocus();
        // Waits for the focus, which arrives only once the window is active.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->AdvEditBtn1));
        QStringList focusedOnTheWay;
        const QMetaObject::Connection watch =
            QObject::connect(qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) {
                focusedOnTheWay.append(now != nullptr ? now->objectName() : QStringLiteral("-"));
            });
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_F10);
        QTRY_VERIFY(form->Datei1->isVisible());
        // Right after F10, the menu bar holds the focus, not the field.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->menuBar()));
        QTest::keyClick(form->Datei1, Qt::Key_Right);
        QTRY_VERIFY(form->Bearbeiten1->isVisible());
        QTest::keyClick(form->Bearbeiten1, Qt::Key_Left);
        QTRY_VERIFY(form->Datei1->isVisible());
        QVERIFY2(!focusedOnTheWay.contains(QStringLiteral("AdvEditBtn1")),
                 qPrintable(focusedOnTheWay.join(u',')));
        // The lambda refers to the local list, so it is disconnected before Escape moves focus
        // back to the field and before the list goes out of scope.
        QObject::disconnect(watch);

        // Leaving the menus gives the field its focus back.
        QTest::keyClick(form->Datei1, Qt::Key_Escape);
        // The first Escape may close only the open menu and leave the menu bar focused; a second
        // Escape then leaves the bar.
        if (QApplication::focusWidget() == form->menuBar()) {
            QTest::keyClick(form->menuBar(), Qt::Key_Escape);
        }
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->AdvEditBtn1));
    }

    void editMenuOpenedByKeyboardWorksOnTheFieldThatHadTheFocus()
    {
        form->AdvEditBtn1->setText(QStringLiteral("1234"));
        form->AdvEditBtn1->setFocus();
        // Starting at index 1, two characters of "1234" are selected, which is "23". The clipboard
        // then gets "9" so paste has text to offer.
        form->AdvEditBtn1->setSelection(1, 2);
        QApplication::clipboard()->setText(QStringLiteral("9"));
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_F10);
        QTRY_VERIFY(form->Datei1->isVisible());
        QTest::keyClick(form->Datei1, Qt::Key_Right);
        QTRY_VERIFY(form->Bearbeiten1->isVisible());
        QVERIFY(!form->Datei1->isVisible());
        // With a selection in an editable field and text on the clipboard, all four edit items are
        // enabled.
        for (QAction* item :
             {form->Ausschneiden1, form->Kopieren1, form->Einfgen1, form->Lschen1}) {
            QVERIFY2(item->isEnabled(), qPrintable(item->objectName()));
        }
        // "&Ausschneiden" by its access key: the selection of the net field goes.
        QTest::keyClick(form->Bearbeiten1, Qt::Key_A);
        QTRY_VERIFY(!form->Bearbeiten1->isVisible());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("23"));
        QCOMPARE(form->AdvEditBtn1->text(), QStringLiteral("14"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->AdvEditBtn1));

        // Sliding over from "Datei" with the result field focused: only copying is offered.
        form->AdvEdit2->setText(QStringLiteral("19"));
        form->AdvEdit2->setFocus();
        form->AdvEdit2->selectAll();
        QTest::keyClick(form->AdvEdit2, Qt::Key_F10);
        QTRY_VERIFY(form->Datei1->isVisible());
        QTest::keyClick(form->Datei1, Qt::Key_Right);
        QTRY_VERIFY(form->Bearbeiten1->isVisible());
        QVERIFY(form->Kopieren1->isEnabled());
        QVERIFY(form->Einfgen1->isEnabled());
        QVERIFY(!form->Ausschneiden1->isEnabled());
        QVERIFY(!form->Lschen1->isEnabled());
        QTest::keyClick(form->Bearbeiten1, Qt::Key_Escape);
    }

    // The message box has no parent, so its pixel size can only match through application-wide
    // font settings. The positive check comes first because pixelSize is -1 for a font sized in
    // points.
    void menusListsAndBoxesUseTheWindowsFontSize()
    {
        const int size = form->font().pixelSize();
        QVERIFY(size > 0);
        QCOMPARE(form->menuBar()->font().pixelSize(), size);
        QCOMPARE(form->Datei1->font().pixelSize(), size);
        QCOMPARE(form->PopupMenu1->font().pixelSize(), size);
        QCOMPARE(form->AdvEditBtn1->historyCompleter()->popup()->font().pixelSize(), size);
        QMessageBox box;
        QCOMPARE(box.font().pixelSize(), size);
    }
};

FISKALO_GUI_TEST_MAIN(KeyboardUseTest)
#include "KeyboardUseTest.moc"
