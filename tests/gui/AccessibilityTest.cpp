// What a screen reader is told by the calculator fields: text boundaries that always answer
// (also at the very end of a field), full names, the modified mark, the result of a
// calculation, and text inserted through the accessibility interface.
#include "FormFixture.h"
#include "TestMain.h"
#include "app/WindowPlacement.h"
#include "controls/SpokenResult.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditAccessible.h"
#include "controls/TAdvEditBtn.h"
#include "platform/DisplayPlatform.h"
#include "platform/ShowRequest.h"
#include "support/HeardNotices.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <filesystem>
#include <map>

// Each test function gets a fresh fixture and form through init and cleanup, so settings, focus
// and typed text never carry over from one test to the next.
class AccessibilityTest : public QObject {
    Q_OBJECT

private:
    // Owns the form under test; several tests reset it or build a second FormFixture of their own.
    std::unique_ptr<FormFixture> fixture;
    // Points into fixture and dangles once the fixture is reset, until the next init.
    TForm1* form = nullptr;

    static QAccessibleInterface* access(QObject* object)
    {
        return QAccessible::queryAccessibleInterface(object);
    }
    // Gives null when the object has no accessible interface or that interface has no text part;
    // callers check it with QVERIFY.
    static QAccessibleTextInterface* textOf(QObject* object)
    {
        QAccessibleInterface* accessible = access(object);
        return accessible ? accessible->textInterface() : nullptr;
    }
    // The Description text is where the modified mark and the result note are looked for.
    static QString description(QObject* object)
    {
        return access(object)->text(QAccessible::Description);
    }

private slots:
    // QtTest runs this before every test function; a failing QVERIFY here fails that test before
    // its body runs.
    void init()
    {
        fixture = std::make_unique<FormFixture>();
        QVERIFY(fixture->startShown(2));
        form = fixture->form.get();
    }

    // Destroys the form after every test; a fixture that a test has already reset makes this a
    // no-op.
    void cleanup() { fixture.reset(); }

    // Unit and side travel as ints and are cast back to their enum types in the test; an expected
    // start and end of -1 means no segment.
    void segmentsAnswerEverywhere_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        const int at = int(SegmentSide::At);
        const int before = int(SegmentSide::Before);
        const int after = int(SegmentSide::After);
        const int word = QAccessible::WordBoundary;
        const int character = QAccessible::CharBoundary;
        const int line = QAccessible::LineBoundary;
        // The word at the very end is what froze the program under a screen reader.
        QTest::newRow("word at the end") << "100" << 3 << word << at << "100" << 0 << 3;
        QTest::newRow("word at the end of two") << "1 200" << 5 << word << at << "200" << 2 << 5;
        // A word segment takes its following blank with it, so at offset 0 of "1 200" it is "1 "
        // from 0 to 2.
        QTest::newRow("word with its space") << "1 200" << 0 << word << at << "1 " << 0 << 2;
        // Before the end of "1 200" lies the word "1 " with its blank, not the last word "200".
        QTest::newRow("word before the end") << "1 200" << 5 << word << before << "1 " << 0 << 2;
        QTest::newRow("no word after the end") << "100" << 3 << word << after << "" << -1 << -1;
        QTest::newRow("word after the first") << "1 200" << 1 << word << after << "200" << 2 << 5;
        // Leading blanks make a segment of their own, from 0 to 2.
        QTest::newRow("leading blanks") << "  19" << 0 << word << at << "  " << 0 << 2;
        QTest::newRow("empty field, word") << "" << 0 << word << at << "" << 0 << 0;
        QTest::newRow("empty field, character") << "" << 0 << character << at << "" << 0 << 0;
        QTest::newRow("character in the middle") << "19,5" << 2 << character << at << "," << 2 << 3;
        // At the end, a character query answers with an empty segment at 2..2, not with -1.
        QTest::newRow("character at the end") << "19" << 2 << character << at << "" << 2 << 2;
        QTest::newRow("character before the end")
            << "19" << 2 << character << before << "9" << 1 << 2;
        QTest::newRow("no character after the last")
            << "19" << 1 << character << after << "" << -1 << -1;
        QTest::newRow("line at the end") << "119,00" << 6 << line << at << "119,00" << 0 << 6;
        QTest::newRow("no line before") << "119,00" << 6 << line << before << "" << -1 << -1;
        QTest::newRow("offset past the end") << "19" << 3 << word << at << "" << -1 << -1;
        QTest::newRow("negative offset") << "19" << -5 << line << at << "" << -1 << -1;
        QTest::newRow("whole text")
            << "7,5" << 1 << int(QAccessible::NoBoundary) << at << "7,5" << 0 << 3;
        // Offset 2 falls on the second UTF-16 unit of the pair, yet the segment covers both units,
        // from 1 to 3.
        QTest::newRow("surrogate pair is one character")
            << QString::fromUtf8("1\xF0\x9F\x98\x80") << 2 << character << at
            << QString::fromUtf8("\xF0\x9F\x98\x80") << 1 << 3;
    }

    // Calls fieldTextSegment directly, without a widget, so every boundary case can be checked in
    // isolation.
    void segmentsAnswerEverywhere()
    {
        QFETCH(QString, text);
        QFETCH(int, offset);
        QFETCH(int, unit);
        QFETCH(int, side);
        QFETCH(QString, expected);
        QFETCH(int, start);
        QFETCH(int, end);
        const TextSegment found =
            fieldTextSegment(text, offset, QAccessible::TextBoundaryType(unit), SegmentSide(side));
        QCOMPARE(found.text, expected);
        QCOMPARE(found.start, start);
        QCOMPARE(found.end, end);
    }

    // The same questions go through a real field's accessible text interface rather than the bare
    // function.
    void fieldAnswersTheWordAtItsEndAndOneAttributeRun()
    {
        // A stock line edit of this Qt loops for ever on the first of these questions.
        form->AdvEditBtn1->setText(QStringLiteral("100"));
        QAccessibleTextInterface* text = textOf(form->AdvEditBtn1);
        QVERIFY(text != nullptr);
        // The outputs start at -9 so a call that leaves them unwritten cannot pass as 0..3.
        int start = -9;
        int end = -9;
        QCOMPARE(text->textAtOffset(3, QAccessible::WordBoundary, &start, &end),
                 QStringLiteral("100"));
        QCOMPARE(std::pair(start, end), std::pair(0, 3));
        // Through the interface, offset -2 is answered with the same word "100".
        QCOMPARE(text->textAtOffset(-2, QAccessible::WordBoundary, &start, &end),
                 QStringLiteral("100"));
        form->AdvEditBtn1->setText(QStringLiteral("19"));
        text->attributes(1, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, 2)); // never a run of length zero
        // Even at offset 2, the end of "19", the attribute run covers the whole text, 0 to 2.
        text->attributes(2, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, 2));
    }

    // Fields are found by object name; readOnly must be the exact opposite of editable.
    void fieldsCarryTheirFullNamesNotTheCaptions_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("rate") << "AdvEdit1"
                              << "Mehrwertsteuersatz in Prozent" << false;
        QTest::newRow("share") << "AdvEditBtn3"
                               << "Anteil (Mehrwertsteuer-Betrag)" << true;
        QTest::newRow("result") << "AdvEdit2"
                                << "Berechneter Mehrwertsteuersatz in Prozent" << true;
        QTest::newRow("net") << "AdvEditBtn1"
                             << "Netto-Betrag" << false;
    }

    // Read-only fields keep the EditableText role and differ only in their state flags.
    void fieldsCarryTheirFullNamesNotTheCaptions()
    {
        QFETCH(QString, field);
        QFETCH(QString, name);
        QFETCH(bool, readOnly);
        auto* edit = form->findChild<TAdvEdit*>(field);
        QVERIFY(edit != nullptr);
        QAccessibleInterface* accessible = access(edit);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QCOMPARE(bool(accessible->state().readOnly), readOnly);
        QCOMPARE(bool(accessible->state().editable), !readOnly);
        // The caption beside the field names it no more.
        QVERIFY(accessible->relations(QAccessible::Label).isEmpty());
    }

    // Setting HighlightChanges to "clRed" turns highlighting on, so typing a new net value shows
    // the modified mark.
    void staleMarkIsToldWhileItShows()
    {
        fixture->settings.HighlightChanges = "clRed";
        TAdvEdit* net = form->AdvEditBtn1;
        // selectAll makes the typed "100" replace the field's text instead of adding to it.
        net->setFocus();
        net->selectAll();
        QTest::keyClicks(net, QStringLiteral("100"));
        QVERIFY(net->modifiedMarkShown()); // precondition: highlighting is on
        QVERIFY(description(net).contains(QStringLiteral("noch nicht berechnet")));

        // Ctrl+Enter on the gross field calculates: the mark goes, the result is told.
        form->AdvEditBtn2->setFocus();
        QTest::keyClick(form->AdvEditBtn2, Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(!net->modifiedMarkShown());
        QVERIFY(!description(net).contains(QStringLiteral("noch nicht berechnet")));
    }

    // The field is modified, yet its description carries no mark: the mark is told only while it
    // shows.
    void noStaleMarkWithoutHighlighting()
    {
        form->AdvEditBtn1->setShowModified(false); // as with HighlightChanges "none"
        form->AdvEditBtn1->setFocus();
        QTest::keyClicks(form->AdvEditBtn1, QStringLiteral("5"));
        QVERIFY(form->AdvEditBtn1->isModified());
        QVERIFY(!description(form->AdvEditBtn1).contains(QStringLiteral("noch nicht berechnet")));
    }

    // With a rate of 19 and a net of 100, the result reads gross 119,00, share 19,00 and rate 19
    // %.
    void resultIsToldOnTheFocusedField()
    {
        QCOMPARE(form->AdvEdit1->text(), QStringLiteral("19")); // precondition
        form->AdvEditBtn1->setFocus();
        form->AdvEditBtn1->selectAll();
        QTest::keyClicks(form->AdvEditBtn1, QStringLiteral("100"));
        TAdvEditBtn* gross = form->AdvEditBtn2;
        gross->setFocus();
        QTest::keyClick(gross, Qt::Key_Return, Qt::ControlModifier);
        // QTRY_VERIFY polls, because the note is checked only once it has appeared.
        QTRY_VERIFY(!resultNote(gross).isEmpty());
        QCOMPARE(resultNote(gross),
                 QStringLiteral("Ergebnis: Brutto-Betrag 119,00; Anteil (Mehrwertsteuer-Betrag) "
                                "19,00; Berechneter Mehrwertsteuersatz in Prozent 19 %."));
        QVERIFY(description(gross).startsWith(resultNote(gross)));
        // The result is attached only to the field that had the focus, so the share field carries
        // no note.
        QVERIFY(resultNote(form->AdvEditBtn3).isEmpty()); // told once, on the focused field

        // Typing a new input takes the result back: it no longer belongs to the inputs.
        form->AdvEditBtn1->setFocus();
        // Any keystroke in an input field is expected to clear the note on the gross field.
        QTest::keyClicks(form->AdvEditBtn1, QStringLiteral("1"));
        QTRY_VERIFY(resultNote(gross).isEmpty());
    }

    // An empty net field makes the calculation fail with exactly one message.
    void failedCalculationTellsNoResult()
    {
        form->AdvEditBtn1->setText(QString());
        form->AdvEditBtn2->setFocus();
        QTest::keyClick(form->AdvEditBtn2, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(fixture->messages.messages.size(), std::size_t(1)); // precondition: it failed
        // The short wait gives a note that would be set later the chance to appear before its
        // absence is checked.
        QTest::qWait(20);
        QVERIFY(resultNote(form->AdvEditBtn2).isEmpty());
    }

    // Inserting at position 1 into "10": "25" gives "1250"; "2x" is refused whole and leaves "10"
    // unmodified; the read-only field takes nothing.
    void insertedTextPassesTheFieldsFilter_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("modified");
        QTest::newRow("digits") << "AdvEditBtn1"
                                << "25"
                                << "1250" << true;
        QTest::newRow("letter refused") << "AdvEditBtn1"
                                        << "2x"
                                        << "10" << false;
        QTest::newRow("read-only field") << "AdvEdit2"
                                         << "5"
                                         << "10" << false;
    }

    void insertedTextPassesTheFieldsFilter()
    {
        QFETCH(QString, field);
        QFETCH(QString, inserted);
        QFETCH(QString, after);
        QFETCH(bool, modified);
        auto* edit = form->findChild<TAdvEdit*>(field);
        edit->setText(QStringLiteral("10"));
        // A precondition of the "letter refused" row: the net field's valid characters exclude the
        // letter x.
        QVERIFY(!edit->validChars().contains(QLatin1Char('x'))); // precondition
        QAccessibleEditableTextInterface* editable = access(edit)->editableTextInterface();
        QVERIFY(editable != nullptr);
        editable->insertText(1, inserted);
        QCOMPARE(edit->text(), after);
        QCOMPARE(edit->isModified(), modified);
        // Replacing the first two characters with a letter must be refused in every row, leaving
        // the text from the insert.
        editable->replaceText(0, 2, QStringLiteral("a"));
        QCOMPARE(edit->text(), after);
    }

    // Hiding in the tray says where the window went; "/zeigen" brings it back with the focus
    // where it was, and the result told before is not told again.
    void trayIsToldAndTheWayBackNeedsNoTray()
    {
        // heard.all() lists the notices told since the last clear().
        HeardNotices heard;
        // Show requests go through this file in the fixture folder, so the test never touches a
        // real one.
        fixture->showRequestPath = fixture->folder.file("zeigen");
        form->AdvEditBtn1->setText(QStringLiteral("100"));
        form->AdvEditBtn2->setFocus();
        QTest::keyClick(form->AdvEditBtn2, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(spokenText(form).startsWith(QStringLiteral("Ergebnis: ")));
        form->AdvEdit1->setFocus();
        // Before the window goes to the tray, a show request fails because nothing is waiting for
        // it yet.
        QVERIFY(!sendShowRequest(fixture->showRequestPath)); // nobody listens yet

        heard.clear();
        form->IndenSystemtrayminimieren1->trigger();
        QVERIFY(form->inTray() && form->isHidden());
        const QStringList told = heard.all();
        // Exactly one notice, naming both the tray and the "/zeigen" way back.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.front().contains(QStringLiteral("Systemtray")) &&
                     told.front().contains(QStringLiteral("/zeigen")),
                 qPrintable(told.front()));

        heard.clear();
        // Once the window is in the tray, the same request succeeds and brings the window back.
        QVERIFY(sendShowRequest(fixture->showRequestPath));
        QTRY_VERIFY(!form->inTray());
        QVERIFY(form->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(form));
        // The focus returns to the rate field, where it was before hiding, not to the field that
        // calculated.
        QTRY_COMPARE(form->focusWidget(), static_cast<QWidget*>(form->AdvEdit1));
        // Coming back tells neither the old result nor any other notice.
        QVERIFY(spokenText(form).isEmpty());
        QVERIFY(heard.all().isEmpty());
        // Back out of the tray, nobody listens any more.
        QTRY_VERIFY(!std::filesystem::exists(fixture->showRequestPath));
        QVERIFY(!sendShowRequest(fixture->showRequestPath));
    }

    // A result told stays only until the inputs change.
    void changedInputWithdrawsTheResult()
    {
        HeardNotices heard;
        form->AdvEditBtn1->setText(QStringLiteral("100"));
        form->AdvEditBtn2->setFocus();
        QTest::keyClick(form->AdvEditBtn2, Qt::Key_Return, Qt::ControlModifier);
        QTRY_VERIFY(spokenText(form).startsWith(QStringLiteral("Ergebnis: ")));
        form->AdvEditBtn1->setFocus();
        // A single key in an input withdraws the spoken result at once, with no polling.
        QTest::keyClick(form->AdvEditBtn1, Qt::Key_5);
        QVERIFY(spokenText(form).isEmpty());
    }

    // The first change after a calculation is told once, as it is made, and not on every key.
    void firstChangeAfterACalculationIsToldOnce()
    {
        // Two rounds show that the notice comes back after each calculation, and only once per
        // round.
        HeardNotices heard;
        fixture->settings.HighlightChanges = "clRed";
        TAdvEdit* net = form->AdvEditBtn1;
        const auto told = [&heard] {
            return heard.all().filter(QStringLiteral("Wert geändert"));
        };
        for (int round = 0; round < 2; ++round) {
            heard.clear();
            net->setFocus();
            net->selectAll();
            QTest::keyClicks(net, QStringLiteral("100"));
            QVERIFY(net->modifiedMarkShown()); // precondition: highlighting is on
            form->AdvEdit1->setFocus();
            // Changing a second input after the net field must not add another notice.
            QTest::keyClicks(form->AdvEdit1, QStringLiteral("5"));
            QTRY_COMPARE(told(),
                         QStringList{QStringLiteral("Wert geändert, noch nicht berechnet.")});
            // After a short wait the count is still one, so no later notice follows.
            QTest::qWait(20);
            QCOMPARE(told().size(), 1);
            form->AdvEditBtn2->setFocus();
            QTest::keyClick(form->AdvEditBtn2, Qt::Key_Return, Qt::ControlModifier);
            QVERIFY(!net->modifiedMarkShown());
            // Putting the rate back to 19 lets the next round start from the same state.
            form->AdvEdit1->setText(QStringLiteral("19"));
        }
    }

    // A refused key or paste is told, once per field until a change is taken or it is left.
    void refusalsAreToldOncePerBurst_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("notice");
        QTest::newRow("typed letters") << "type"
                                       << "Zeichen nicht erlaubt.";
        QTest::newRow("pasted words") << "paste"
                                      << "Einfügen abgelehnt, keine gültige Zahl.";
    }

    // OnRefused counts each refusal as a beep, so every refused key or paste can be compared with
    // the notices told.
    void refusalsAreToldOncePerBurst()
    {
        QFETCH(QString, how);
        QFETCH(QString, notice);
        HeardNotices heard;
        int beeps = 0;
        TAdvEdit* net = form->AdvEditBtn1;
        net->OnRefused = [&beeps] {
            ++beeps;
        };
        // The clipboard holds a word that is not a number, so each Ctrl+V on the net field is
        // refused.
        QApplication::clipboard()->setText(QStringLiteral("Rechnung"));
        const QString before = net->text();
        const auto refuse = [&] {
            if (how == QLatin1String("type")) {
                QTest::keyClick(net, Qt::Key_A);
            } else {
                QTest::keyClick(net, Qt::Key_V, Qt::ControlModifier);
            }
        };
        const auto told = [&] {
            return heard.all().filter(notice).size();
        };
        net->setFocus();
        for (int key = 0; key < 3; ++key) {
            refuse();
        }
        // Three refusals give three beeps but only one notice.
        QCOMPARE(beeps, 3);
        QCOMPARE(net->text(), before); // precondition: every one was refused
        QCOMPARE(told(), 1);
        // An accepted key ends the burst, so the next refusal is told again.
        QTest::keyClicks(net, QStringLiteral("7")); // taken: the next refusal is told again
        refuse();
        QCOMPARE(told(), 2);
        form->AdvEdit1->setFocus();
        // Leaving the field and coming back also ends the burst.
        net->setFocus(); // left and come back: told again
        refuse();
        QCOMPARE(told(), 3);
        // The callback captures the local beeps counter and must not outlive this test.
        net->OnRefused = nullptr;
    }

    // start(), not startShown, fills the fields while the window is still hidden; none of them may
    // carry a result note.
    void startUpTellsNothing()
    {
        // The fields are filled before the window shows: no result is told for them.
        FormFixture another;
        TForm1& hidden = another.start();
        QTest::qWait(20);
        for (TAdvEdit* field : hidden.findChildren<TAdvEdit*>()) {
            QVERIFY(resultNote(field).isEmpty());
        }
    }

    // Points that leave enough of the window on a screen stay as stored; the others move inside.
    // Far below, y 5000 becomes 800 − 24 = 776 while x 300 already fits; far right lands at 1280 +
    // 1024 − 400 = 1904; above both gives 1280 − 400 = 880 and y 0.
    void unreachablePositionsAreMended_data()
    {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPoint>("expected");
        // One screen of 1280 x 800 and a second one of 1024 x 768 to its right.
        QTest::newRow("on a screen stays") << QPoint(100, 50) << QPoint(100, 50);
        QTest::newRow("corner of the screen stays") << QPoint(1279, 799) << QPoint(1279, 799);
        QTest::newRow("slightly off the left stays") << QPoint(-3, 10) << QPoint(-3, 10);
        QTest::newRow("title bar just visible stays") << QPoint(-3, -12) << QPoint(-3, -12);
        QTest::newRow("as a native Wayland close wrote it") << QPoint(-3, -30) << QPoint(0, 0);
        QTest::newRow("far below") << QPoint(300, 5000) << QPoint(300, 776);
        QTest::newRow("far right, onto the second screen")
            << QPoint(9000, 100) << QPoint(1904, 100);
        QTest::newRow("on the second screen stays") << QPoint(2000, 700) << QPoint(2000, 700);
        QTest::newRow("below the second screen") << QPoint(2000, 900) << QPoint(1904, 744);
        QTest::newRow("above both") << QPoint(1200, -500) << QPoint(880, 0);
    }

    void unreachablePositionsAreMended()
    {
        QFETCH(QPoint, stored);
        QFETCH(QPoint, expected);
        const QList<QRect> screens{QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 768)};
        // The 400 is consistent with the x values the rows expect, for example 2304 − 400 = 1904.
        QCOMPARE(reachablePosition(stored, 400, screens), expected);
    }

    void startMendsAnUnreachableStoredPosition()
    {
        // The test's own form is dropped first, so only the form built here exists.
        fixture.reset();
        FormFixture another;
        // The stored -3, -30 is the native-Wayland row above, which is expected to mend to 0, 0.
        another.folder.write("kelta.ini", "[MainWindow]\nx=-3\ny=-30\n");
        TForm1& started = another.start();
        QCOMPARE(started.pos(), QPoint(0, 0));
    }

    // "-platform xcb" is added only when both WAYLAND_DISPLAY and DISPLAY are set and the user has
    // chosen the platform neither by QT_QPA_PLATFORM nor by -platform.
    void platformChoiceStaysOutOfTheEnvironment_data()
    {
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("Wayland with XWayland")
            << QStringList{"WAYLAND_DISPLAY=wayland-0", "DISPLAY=:1"}
            << QStringList{"fiskalo", "/log"} << QStringList{"fiskalo", "/log", "-platform", "xcb"};
        QTest::newRow("native Wayland") << QStringList{"WAYLAND_DISPLAY=wayland-0"}
                                        << QStringList{"fiskalo"} << QStringList{"fiskalo"};
        QTest::newRow("X11 alone")
            << QStringList{"DISPLAY=:1"} << QStringList{"fiskalo"} << QStringList{"fiskalo"};
        QTest::newRow("the user's QT_QPA_PLATFORM wins")
            << QStringList{"WAYLAND_DISPLAY=w", "DISPLAY=:1", "QT_QPA_PLATFORM=wayland"}
            << QStringList{"fiskalo"} << QStringList{"fiskalo"};
        QTest::newRow("the user's -platform wins")
            << QStringList{"WAYLAND_DISPLAY=w", "DISPLAY=:1"}
            << QStringList{"fiskalo", "-platform", "wayland"}
            << QStringList{"fiskalo", "-platform", "wayland"};
    }

    // The environment reaches ApplicationArguments through a lookup lambda, so the process's real
    // environment is neither read nor changed.
    void platformChoiceStaysOutOfTheEnvironment()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, expected);
        std::map<std::string, std::string> values;
        for (const QString& entry : environment) {
            values[entry.section(QLatin1Char('='), 0, 0).toStdString()] =
                entry.section(QLatin1Char('='), 1).toStdString();
        }
        std::vector<std::string> texts;
        for (const QString& argument : arguments) {
            texts.push_back(argument.toStdString());
        }
        // argv points into texts, which must stay alive and unchanged as long as chosen is used.
        std::vector<char*> argv;
        for (std::string& text : texts) {
            argv.push_back(text.data());
        }
        ApplicationArguments chosen(
            static_cast<int>(argv.size()), argv.data(), [&values](const char* name) -> const char* {
                auto found = values.find(name);
                return found == values.end() ? nullptr : found->second.c_str();
            });
        QStringList result;
        for (int i = 0; i < chosen.count(); ++i) {
            result.append(QString::fromUtf8(chosen.values()[i]));
        }
        QCOMPARE(result, expected);
        // Like the argv given to main, the resulting list ends with a null pointer after its last
        // entry.
        QVERIFY(chosen.values()[chosen.count()] == nullptr);
    }

    // Only the two Wayland platform names report no window position; xcb and offscreen report one.
    void onlyNativeWaylandHidesThePosition()
    {
        QVERIFY(!platformReportsWindowPosition("wayland"));
        QVERIFY(!platformReportsWindowPosition("wayland-egl"));
        QVERIFY(platformReportsWindowPosition("xcb"));
        QVERIFY(platformReportsWindowPosition("offscreen"));
    }
};

FISKALO_GUI_TEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
