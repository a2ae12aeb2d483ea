// The plug-ins in the main window and the installed plug-ins dialog, with real test plug-ins.
#include "PluginFixture.h"
#include "TestMain.h"
#include "help/HelpViewer.h"
#include "plugins/PluginRecovery.h"
#include "plugins/Unit_dll_liste.h"
#include "support/OnNextModal.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <filesystem>

namespace {

// Maps each action to its text, and separators to "-", so a whole menu can be compared as one
// list.
QStringList actionTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// Holds the dialog open on screen with its grid filled.
struct OpenList {
    // The state is the caller's and outlives the dialog; the dialog gets the main window as its
    // parent.
    explicit OpenList(TForm1& form, TDLLListState& state) : list(form.PlugIns(), state, &form)
    {
        list.fill();
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
    }
    // The rectangle is in the grid's coordinates, so callers map it onto the widget that gets the
    // events.
    QPoint centre(GridCell cell) const { return list.cellRect(cell).center(); }
    // Sends a real mouse event to the surface under a point of the grid.
    void mouse(QEvent::Type type, GridCell cell)
    {
        // Row 0 is the header, which the horizontal header's viewport receives; the other rows are
        // received by the grid's viewport.
        QWidget* surface = cell.row == 0 ? list.StringGrid1->horizontalHeader()->viewport()
                                         : list.StringGrid1->viewport();
        // The grid-relative centre of the cell is converted into the chosen surface's own
        // coordinates.
        const QPoint at = surface->mapFrom(list.StringGrid1, centre(cell));
        // Only a press is told apart; any other event type is sent as a release.
        if (type == QEvent::MouseButtonPress) {
            QTest::mousePress(surface, Qt::LeftButton, {}, at);
        } else {
            QTest::mouseRelease(surface, Qt::LeftButton, {}, at);
        }
    }
    TDLLList list;
};

} // namespace

// Registers ConfirmAnswer so it can serve as a column type in the data-driven tests below.
Q_DECLARE_METATYPE(ConfirmAnswer)

class PluginWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Two libraries sit in the program folder and one in PLUGINS; the NONE.DLL copy adds no entry,
    // so the menu holds two entries, then the separator and the dialog's entry.
    void menuListsLibrariesInLoadOrderThenSeparatorAndDialogEntry()
    {
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        fixture.install("NONE.DLL", "PLUGIN02.DLL");
        fixture.install("TRACE.DLL", "PLUGINS/B.DLL");
        TForm1& form = fixture.start();

        QVERIFY(form.addin1->menuAction()->isVisible());
        // Between "Bearbeiten" and "Hilfe".
        const QList<QAction*> bar = form.menuBar()->actions();
        // Comparing indexOf places the plug-in menu directly after Bearbeiten and directly before
        // Hilfe.
        QCOMPARE(bar.indexOf(form.addin1->menuAction()),
                 bar.indexOf(form.Bearbeiten1->menuAction()) + 1);
        QCOMPARE(bar.indexOf(form.Hilfe1->menuAction()),
                 bar.indexOf(form.addin1->menuAction()) + 1);
        QCOMPARE(actionTexts(fixture.entries()), (QStringList{"&Trace PLUGIN01.DLL", "&Trace B.DLL",
                                                              "-", "Installierte PlugIns..."}));
        QCOMPARE(fixture.entries()[1]->statusTip(), QStringLiteral("Protokoll von B.DLL"));
        QCOMPARE(fixture.entries()[3]->statusTip(),
                 QStringLiteral("Informationen über installierte PlugIns"));

        // Entry 1 belongs to B.DLL, so its trace line must name B.DLL and no other library.
        fixture.entries()[1]->trigger();
        QCOMPARE(fixture.trace("_DoMenuClick").size(), size_t(1));
        // The click passes the main window's address, formatted as PluginFixture::window formats
        // it, followed by the configuration file's path.
        QVERIFY(fixture.trace("_DoMenuClick")[0].starts_with(
            "B.DLL _DoMenuClick " + fixture.window() + " " + fixture.paths.ConfigFile));
    }

    void menuStaysHiddenWithoutLibraries_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("noDLL"); // empty: key missing
        QTest::addColumn<bool>("visible");
        // Without any library the menu stays hidden even though noDLL is not set.
        QTest::newRow("no library") << false << "" << false;
        // Only the value 1 switches plug-ins off; 2 counts as on, the same as a missing key.
        QTest::newRow("noDLL=1") << true << "1" << false;
        QTest::newRow("noDLL=2") << true << "2" << true;
        QTest::newRow("key missing") << true << "" << true;
    }

    void menuStaysHiddenWithoutLibraries()
    {
        QFETCH(bool, installed);
        QFETCH(QString, noDLL);
        QFETCH(bool, visible);
        PluginFixture fixture;
        // The start log checked below is requested with /log.
        fixture.arguments.push_back("/log");
        if (installed) {
            fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        }
        if (!noDLL.isEmpty()) {
            // The ini file is written with CRLF line ends, under the Einstellungen section.
            fixture.folder.write("kelta.ini",
                                 "[Einstellungen]\r\nnoDLL=" + noDLL.toStdString() + "\r\n");
        }
        TForm1& form = fixture.start();
        QCOMPARE(form.addin1->menuAction()->isVisible(), visible);
        // Plug-ins are created exactly when the menu is visible, so the presence of a _DoCreate
        // trace must match visibility.
        QCOMPARE(!fixture.trace("_DoCreate").empty(), visible);
        // The "no library" row also expects "aktiviert": the log line follows the noDLL setting,
        // not the number of loaded libraries.
        const std::string state = noDLL == "1" ? "deaktiviert" : "aktiviert";
        QVERIFY(fixture.folder.read("StartLog.txt")
                    .ends_with("Lade PlugIns... PlugIns sind " + state +
                               "\r\nok\r\nStartphase abgeschlossen.\r\n"));
    }

    void startupCallsInOrderWithTheMainWindow()
    {
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        fixture.start();
        const std::string config = fixture.paths.ConfigFile;
        const std::vector<std::string> lines = fixture.trace();
        // Exactly eight calls at start: six Inform calls, then the menu request, then _DoCreate.
        QCOMPARE(lines.size(), size_t(8));
        QCOMPARE(lines[0], std::string("PLUGIN01.DLL _InformFullVersion 1"));
        QCOMPARE(lines[1], std::string("PLUGIN01.DLL _InformProgrammName Fiskalo"));
        QCOMPARE(lines[2], std::string("PLUGIN01.DLL _InformProgrammInternalName KELTA"));
        QCOMPARE(lines[3], std::string("PLUGIN01.DLL _InformProgrammVersion 2.1"));
        QCOMPARE(lines[4], std::string("PLUGIN01.DLL _InformProgrammArt 1"));
        QCOMPARE(lines[5], std::string("PLUGIN01.DLL _InformPlugInRevision 1 2"));
        QCOMPARE(lines[6], std::string("PLUGIN01.DLL _GetDLLMenu"));
        // _DoCreate gets the window's address, 0 and the configuration path; whatever follows the
        // trailing space is not checked.
        QVERIFY(lines[7].starts_with("PLUGIN01.DLL _DoCreate " + fixture.window() + " 0 " + config +
                                     " "));
    }

    void firstActivationNotifiesOnce()
    {
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        TForm1& form = fixture.start();
        // Starting alone never activates the window, so no _DoFirstActivate yet.
        QVERIFY(fixture.trace("_DoFirstActivate").empty());
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Activation arrives through the event loop, so the count is polled until it reaches one.
        QTRY_COMPARE(fixture.trace("_DoFirstActivate").size(), size_t(1));

        // Activating another window and then the form again must not notify a second time.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(fixture.trace("_DoFirstActivate").size(), size_t(1));
    }

    void refusedCloseWritesNothingAndKeepsTheWindow()
    {
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        fixture.install("TRACE.DLL", "PLUGIN02.DLL");
        fixture.install("TRACE.DLL", "PLUGIN03.DLL");
        TForm1& form = fixture.start();
        form.show();
        const std::string before = fixture.config();
        // The .refuse marker next to PLUGIN02 makes that copy refuse _DoCanClose.
        fixture.folder.write("PLUGIN02.DLL.refuse", "");

        // The refusal makes close return false, with the window still shown and the configuration
        // unchanged.
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());
        QCOMPARE(fixture.config(), before);
        // Asking stops at the first refusal: PLUGIN01 and PLUGIN02 are asked, PLUGIN03 is not.
        QCOMPARE(fixture.trace("_DoCanClose").size(), size_t(2)); // PLUGIN03 not asked
        QVERIFY(fixture.trace("_DoClose").empty());

        // Once the marker is removed, the same window closes, and the configuration is now
        // written.
        std::filesystem::remove(fixture.folder.file("PLUGIN02.DLL.refuse"));
        QVERIFY(form.close());
        QVERIFY(fixture.config() != before);
        const std::vector<std::string> closes = fixture.trace("_DoClose");
        QCOMPARE(closes.size(), size_t(3));
        for (const std::string& line : closes) {
            // Each of the three _DoClose lines must end with settings-written, as the trace
            // plug-in records it.
            QVERIFY2(line.ends_with("settings-written"), line.c_str());
        }
        // After a close that goes through, the menu entries are gone and no plug-in stays loaded.
        QVERIFY(form.addin1->actions().isEmpty());
        QCOMPARE(form.PlugIns().PlugInCount(), size_t(0));
    }

    void dialogListsEveryLibrary()
    {
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        fixture.install("NONE.DLL", "PLUGIN02.DLL");
        fixture.install("TRACE.DLL", "PLUGINS/C.DLL");
        TForm1& form = fixture.start();
        TDLLListState state;
        OpenList open(form, state);
        TDLLList& list = open.list;

        QCOMPARE(list.objectName(), QStringLiteral("DLLList"));
        // One header row plus one row per library: 1 + 3 = 4.
        QCOMPARE(list.rowCount(), 4);
        const QStringList headers{"Identifikation", "V.",     "Dateiname",
                                  "Erstellt für",   "Lizenz", "Info"};
        for (int column = 0; column < 6; ++column) {
            // Cells are addressed as {column, row}, with row 0 holding the headers.
            QCOMPARE(list.cellText({column, 0}), headers[column]);
        }
        QCOMPARE(list.cellText({0, 1}), QStringLiteral("Trace PLUGIN01.DLL"));
        QCOMPARE(list.cellText({1, 1}), QStringLiteral("1.0"));
        QCOMPARE(list.cellText({4, 1}), QStringLiteral("Nur für Tests"));
        // The NONE.DLL row shows "?" in every column it gives no information for; only the file
        // name column is filled.
        for (int column : {0, 1, 3, 4}) {
            QCOMPARE(list.cellText({column, 2}), QStringLiteral("?"));
        }
        // The name first, then the folder: a cut column still tells the rows apart.
        QCOMPARE(list.cellText({2, 2}),
                 QString::fromStdString("PLUGIN02.DLL (" + fixture.folder.path() + ")"));
        QCOMPARE(list.cellText({2, 3}),
                 QString::fromStdString("C.DLL (" + fixture.folder.file("PLUGINS/") + ")"));
        // The Info column holds the value the about button is drawn from: the hints test reads 0
        // as active and -1 as absent.
        QCOMPARE(list.cellText({5, 1}), QStringLiteral("0"));
        QCOMPARE(list.cellText({5, 2}), QStringLiteral("-1"));
        QCOMPARE(list.cellText({5, 3}), QStringLiteral("2"));
        // The texts were asked for anew, with "?" in the buffer.
        QCOMPARE(fixture.trace("_DoIdentName")[0], std::string("PLUGIN01.DLL _DoIdentName ?"));
    }

    // Each row gives the end line left in the marker, the queued answer, the expected caption, the
    // error log text and whether B.DLL ends up switched off.
    void aRunThatDiedInAPlugInOffersToSwitchOffJustThatOne_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<ConfirmAnswer>("answer");
        QTest::addColumn<QString>("caption"); // empty: no question
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("switchedOff");
        const QString crash = QStringLiteral("PlugIn abgestürzt");
        const QString unknown = QStringLiteral("PlugIn hing oder wurde beendet");
        const QString crashLog =
            QStringLiteral("beim Aufruf _DoMenuClick beendet (Absturz, Signal 11)");
        const QString unknownLog = QStringLiteral("endete ohne Rückmeldung");
        // The three crash rows answer Ja, Nein and a closed box; only Ja switches the plug-in off.
        QTest::newRow("crash Ja") << "ende=absturz:11" << ConfirmAnswer::Yes << crash << crashLog
                                  << true;
        QTest::newRow("crash Nein")
            << "ende=absturz:11" << ConfirmAnswer::No << crash << crashLog << false;
        QTest::newRow("crash closed")
            << "ende=absturz:11" << ConfirmAnswer::Closed << crash << crashLog << false;
        QTest::newRow("no sign Ja") << "" << ConfirmAnswer::Yes << unknown << unknownLog << true;
        QTest::newRow("no sign Nein") << "" << ConfirmAnswer::No << unknown << unknownLog << false;
        // Ended from outside: a neutral line, no question, nothing switched off.
        QTest::newRow("SIGTERM") << "ende=signal:15" << ConfirmAnswer::Yes << QString()
                                 << QStringLiteral("von außen beendet (Signal 15)") << false;
        // Signals from outside are only logged: the queued Ja is never used.
        QTest::newRow("SIGHUP") << "ende=signal:1" << ConfirmAnswer::Yes << QString()
                                << QStringLiteral("von außen beendet (Signal 1)") << false;
        // exit() inside a call is the plug-in's own doing: asked about as after a crash.
        const QString exited = QStringLiteral("PlugIn hat das Programm beendet");
        const QString exitLog = QStringLiteral("beim Aufruf _DoMenuClick beendet (exit)");
        // exit inside a call is handled like a crash, but under its own caption and log text.
        QTest::newRow("exit Ja") << "ende=exit" << ConfirmAnswer::Yes << exited << exitLog << true;
        QTest::newRow("exit Nein")
            << "ende=exit" << ConfirmAnswer::No << exited << exitLog << false;
    }

    void aRunThatDiedInAPlugInOffersToSwitchOffJustThatOne()
    {
        QFETCH(QString, ending);
        QFETCH(ConfirmAnswer, answer);
        QFETCH(QString, caption);
        QFETCH(QString, logged);
        QFETCH(bool, switchedOff);
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        fixture.install("TRACE.DLL", "PLUGINS/B.DLL");
        // The marker carries this process's number with start=1, so B.DLL looks like it died in
        // _DoMenuClick during a run that no longer exists.
        fixture.diedIn("PLUGINS/B.DLL", "_DoMenuClick", ending.toStdString());
        // One answer is queued for the single question that may come up at start.
        fixture.messages.answers = {answer};
        TForm1& form = fixture.start();

        const std::string path = fixture.folder.file("PLUGINS/B.DLL");
        // An empty caption means no box at all, as with the signals from outside.
        if (caption.isEmpty()) {
            QVERIFY(fixture.messages.messages.empty());
        } else {
            QCOMPARE(fixture.messages.messages.size(), size_t(1));
            const RecordedMessage& question = fixture.messages.messages[0];
            QVERIFY(question.yesNo);
            QCOMPARE(question.caption, caption.toStdString());
            // The question names both the library's path and the call that was running.
            QVERIFY(question.text.find(path) != std::string::npos);
            QVERIFY(question.text.find("Aufruf _DoMenuClick)") != std::string::npos);
            QVERIFY(question.text.find("Soll dieses PlugIn abgeschaltet werden?") !=
                    std::string::npos);
            // Only a real crash is called one.
            QCOMPARE(question.text.find("abgestürzt") == std::string::npos,
                     caption != QStringLiteral("PlugIn abgestürzt"));
        }
        const std::string log = fixture.folder.read("ErrorLog.txt");
        QVERIFY(log.find(path) != std::string::npos);
        QVERIFY2(log.find(logged.toStdString()) != std::string::npos, log.c_str());
        // The marker is removed once it has been dealt with, so it is read only once.
        QVERIFY(!std::filesystem::exists(fixture.folder.file("PlugInAufruf-1.txt")));
        // Ja leaves only PLUGIN01 loaded (1); otherwise both are (2), with PLUGIN01 first either
        // way.
        QCOMPARE(form.PlugIns().PlugInCount(), switchedOff ? size_t(1) : size_t(2));
        QCOMPARE(form.PlugIns().plugInPath(0), fixture.folder.file("PLUGIN01.DLL"));

        // Asked once: the next run goes on as chosen, without a question.
        TForm1& again = fixture.restart();
        // restart cleared the recorded messages, so an empty list proves no second question was
        // asked.
        QVERIFY(fixture.messages.messages.empty());
        QCOMPARE(again.PlugIns().PlugInCount(), switchedOff ? size_t(1) : size_t(2));
    }

    // Five calls times three answers: fifteen rows, only the Ja rows switching off.
    void anExceptionFromAPlugInNamesItAndOffersToSwitchItOff_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<ConfirmAnswer>("answer");
        QTest::addColumn<bool>("switchedOff");
        for (const char* call :
             {"_DoCreate", "_DoFirstActivate", "_DoMenuClick", "_DoCanClose", "_DoClose"}) {
            // addRow formats the row name, for example "_DoCreate Ja".
            QTest::addRow("%s Ja", call) << QString(call) << ConfirmAnswer::Yes << true;
            QTest::addRow("%s Nein", call) << QString(call) << ConfirmAnswer::No << false;
            QTest::addRow("%s closed", call) << QString(call) << ConfirmAnswer::Closed << false;
        }
    }

    void anExceptionFromAPlugInNamesItAndOffersToSwitchItOff()
    {
        QFETCH(QString, call);
        QFETCH(ConfirmAnswer, answer);
        QFETCH(bool, switchedOff);
        const std::string entryPoint = call.toStdString();
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        // The failing library is installed in PLUGINS, so it loads after PLUGIN01 and ends up as
        // the menu's second entry.
        fixture.install("BROKEN.DLL", "PLUGINS/B.DLL");
        ::setenv("FISKALO_TEST_BROKEN_CALL", entryPoint.c_str(), 1);
        ::setenv("FISKALO_TEST_BROKEN_HOW", "throw", 1);
        // The destructor clears the call variable however the test function returns, including an
        // early return from a failed QVERIFY.
        struct Unset {
            ~Unset() { ::unsetenv("FISKALO_TEST_BROKEN_CALL"); }
        } unset;
        // One answer is queued: a single failure must lead to a single box.
        fixture.messages.answers = {answer};
        TForm1& form = fixture.start();
        // Each call is set off its own way: activation for _DoFirstActivate, the entry for
        // _DoMenuClick, and closing the window for the close calls; _DoCreate already ran in
        // start.
        if (entryPoint == "_DoFirstActivate") {
            form.show();
            form.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&form));
        } else if (entryPoint == "_DoMenuClick") {
            const QList<QAction*> entries = fixture.entries();
            // Entry 0 is PLUGIN01's entry; entry 1 is the broken library's, captioned Kaputt.
            QCOMPARE(entries[1]->text(), QStringLiteral("&Kaputt"));
            entries[1]->trigger();
        } else {
            form.close(); // asks the plug-ins, and closes them once they consent
        }
        // The box can come through the event loop, so the count is polled.
        QTRY_COMPARE(fixture.messages.messages.size(), size_t(1));

        // One box for one failure: it names the plug-in and the call, and asks about it.
        const std::string path = fixture.folder.file("PLUGINS/B.DLL");
        const RecordedMessage& question = fixture.messages.messages[0];
        QVERIFY(question.yesNo);
        QCOMPARE(question.caption, std::string("Fehler im PlugIn"));
        // Every call here comes after the menu was built: the box gives the entry's caption.
        QVERIFY2(question.text.find("Im PlugIn \"Kaputt\"\n" + path) != std::string::npos,
                 question.text.c_str());
        // The text also carries the exception's own message, "kaputt", after the call's name.
        QVERIFY(question.text.find("beim Aufruf " + entryPoint) != std::string::npos);
        QVERIFY(question.text.find("kaputt") != std::string::npos);
        QVERIFY(question.text.find("Soll dieses PlugIn abgeschaltet werden?") != std::string::npos);
        const std::string log = fixture.folder.read("ErrorLog.txt");
        QVERIFY(log.find("Ausnahme im PlugIn " + path + " beim Aufruf " + entryPoint +
                         ": kaputt") != std::string::npos);
        // The log names the plug-in as the source; no "gemeldet von" part is added.
        QVERIFY2(log.find("gemeldet von") == std::string::npos, log.c_str());
        if (entryPoint == "_DoMenuClick") {
            // Called no more in this run: its entry is gone, the healthy one's stays.
            const QList<QAction*> left = fixture.entries();
            QVERIFY(std::none_of(left.begin(), left.end(), [](const QAction* entry) {
                return entry->text() == QStringLiteral("&Kaputt");
            }));
        }
        if (entryPoint == "_DoCanClose") {
            // A plug-in that fails to answer refuses nothing: the window closed at once.
            QVERIFY(!form.isVisible());
            QVERIFY(!fixture.trace("_DoClose").empty());
        }

        // The next run loads only the healthy one after "Ja"; the other stays as it was.
        ::unsetenv("FISKALO_TEST_BROKEN_CALL");
        // With the call variable cleared, the broken library no longer throws, so the count shows
        // only whether it was switched off.
        TForm1& again = fixture.restart();
        QCOMPARE(again.PlugIns().PlugInCount(), switchedOff ? size_t(1) : size_t(2));
        QCOMPARE(again.PlugIns().plugInPath(0), fixture.folder.file("PLUGIN01.DLL"));
    }

    void aSwitchedOffPlugInIsListedAndCanBeSwitchedOnAgain()
    {
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        fixture.install("NONE.DLL", "PLUGIN02.DLL");
        // PLUGIN02 died in _DoCreate with no end line, and the queued Ja switches it off for this
        // first run.
        fixture.diedIn("PLUGIN02.DLL", "_DoCreate");
        fixture.messages.answers = {ConfirmAnswer::Yes};
        TForm1& form = fixture.start();
        TDLLListState state;
        auto open = std::make_unique<OpenList>(form, state); // a child of the first run's window
        TDLLList& list = open->list;
        // Switching on is routed through askToSwitchOnPlugIn with the recorded messages and the
        // configuration path.
        list.setSwitchOn([&](const std::string& path) {
            return askToSwitchOnPlugIn(fixture.messages, fixture.paths.ConfigFile, path);
        });

        QCOMPARE(list.rowCount(), 3); // the loaded one, then the switched-off one
        QCOMPARE(list.cellText({0, 1}), QStringLiteral("Trace PLUGIN01.DLL"));
        QCOMPARE(list.cellText({0, 2}), QStringLiteral("(abgeschaltet)"));
        QCOMPARE(list.cellText({2, 2}),
                 QString::fromStdString("PLUGIN02.DLL (" + fixture.folder.path() + ")"));
        // For a switched-off row the Info cell's hint offers to load the plug-in again.
        QCOMPARE(dllListHint({5, 2}, list.cellText({5, 2})),
                 QStringLiteral("Das PlugIn ab dem nächsten Start wieder laden"));

        // Cleared so that the switch-on question is message 0.
        fixture.messages.messages.clear();
        fixture.messages.answers = {ConfirmAnswer::No};
        // A press and a release on the same cell make up one click on the Info cell.
        open->mouse(QEvent::MouseButtonPress, {5, 2});
        open->mouse(QEvent::MouseButtonRelease, {5, 2});
        QCOMPARE(fixture.messages.messages.size(), size_t(1));
        QCOMPARE(fixture.messages.messages[0].caption, std::string("PlugIn einschalten"));
        // Nein keeps the row marked as switched off.
        QCOMPARE(list.cellText({0, 2}), QStringLiteral("(abgeschaltet)"));

        fixture.messages.answers = {ConfirmAnswer::Yes};
        open->mouse(QEvent::MouseButtonPress, {5, 2});
        open->mouse(QEvent::MouseButtonRelease, {5, 2});
        // Ja only marks the row for the next start; nothing is loaded now.
        QCOMPARE(list.cellText({0, 2}), QStringLiteral("(wird beim nächsten Start geladen)"));
        QVERIFY(fixture.trace("_DoShowAbout").empty()); // no plug-in was called for it

        // The dialog is destroyed first, because its parent is the first run's window, which
        // restart resets.
        open.reset();
        TForm1& again = fixture.restart();
        QCOMPARE(again.PlugIns().PlugInCount(), size_t(2));
    }

    void filesThatDoNotLoadGoToTheErrorLogOnly()
    {
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        // A file with the library's name but plain text inside.
        fixture.folder.write("PLUGIN02.DLL", "kein PlugIn");
        fixture.arguments.push_back("/log");
        TForm1& form = fixture.start();
        QCOMPARE(form.PlugIns().PlugInCount(), size_t(1));
        QVERIFY(fixture.messages.messages.empty());
        const std::string log = fixture.folder.read("ErrorLog.txt");
        QVERIFY2(log.find("PlugIn nicht geladen: " + fixture.folder.file("PLUGIN02.DLL") + " (") !=
                     std::string::npos,
                 log.c_str());
        // Either wording from the dynamic loader is accepted.
        QVERIFY(log.find("too short") != std::string::npos ||
                log.find("invalid ELF header") != std::string::npos);
        // A file that fails to load is not mentioned in the start log.
        QVERIFY(fixture.folder.read("StartLog.txt").find("PLUGIN02") == std::string::npos);
    }

    void columnWidthsFollowTheClientWidth_data()
    {
        QTest::addColumn<int>("libraries");
        QTest::newRow("one row") << 1;
        // Twelve rows overflow the visible height, so a vertical scroll bar can take width from
        // the viewport.
        QTest::newRow("rows beyond the visible height") << 12;
    }

    void columnWidthsFollowTheClientWidth()
    {
        QFETCH(int, libraries);
        PluginFixture fixture;
        for (int i = 0; i < libraries; ++i) {
            // The files are named 10.DLL, 11.DLL and so on, one per library.
            fixture.install("NONE.DLL", "PLUGINS/" + std::to_string(10 + i) + ".DLL");
        }
        TForm1& form = fixture.start();
        TDLLListState state;
        OpenList open(form, state);
        // Computed before showing; must match the client width the grid really has.
        const int client = open.list.StringGrid1->viewport()->width();
        for (int column = 0; column < 6; ++column) {
            QCOMPARE(open.list.StringGrid1->columnWidth(column),
                     dllListColumnWidth(column, client, 1));
        }
    }

    void columnWidthFormula()
    {
        // Widths for a client width of 593: their sum, 583, is less than 593.
        const int expected[] = {176, 28, 117, 87, 117, 58};
        for (int column = 0; column < 6; ++column) {
            QCOMPARE(dllListColumnWidth(column, 593, 1), expected[column]);
        }
        QCOMPARE(dllListColumnWidth(0, 600, 1), 179); // 180 exactly, not 179.99...
    }

    void hints_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hint");
        // Outside any cell the grid shows its general hint.
        QTest::newRow("no cell") << -1 << -1 << ""
                                 << "PlugIns";
        // The Info column's value decides the hint: 0 gives the plain text, -1 adds "(nicht
        // vorhanden)".
        QTest::newRow("active About") << 5 << 1 << "0"
                                      << "About-Dialog des PlugIns";
        QTest::newRow("inactive About") << 5 << 2 << "-1"
                                        << "About-Dialog des PlugIns (nicht vorhanden)";
        QTest::newRow("header Info") << 5 << 0 << "Info"
                                     << "About-Dialog des PlugIns";
        QTest::newRow("header") << 2 << 0 << "Dateiname"
                                << "Dateiname";
        QTest::newRow("own text") << 4 << 1 << "GPL"
                                  << "GPL";
        // A "?" cell gets the explanation instead of the "?" itself.
        QTest::newRow("no information")
            << 0 << 2 << "?"
            << "Das PlugIn stellt keine Informationen für dieses Feld bereit.";
        // A plug-in's markup shows as written: it can neither restyle the tip nor load a
        // picture from the disk.
        QTest::newRow("own text with markup")
            << 4 << 1 << "<img src=\"file:///dev/zero\"><b>GPL</b>"
            << "<p>&lt;img src=\"file:///dev/zero\"&gt;&lt;b&gt;GPL&lt;/b&gt;</p>";
    }

    void hints()
    {
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QString, hint);
        // dllListHint depends only on the cell and its text, so it is checked without any window.
        QCOMPARE(dllListHint({column, row}, text), hint);
    }

    void mouseMoveSetsTheHintOfTheCellUnderThePointer()
    {
        PluginFixture fixture;
        fixture.install("NONE.DLL", "PLUGIN01.DLL");
        TForm1& form = fixture.start();
        TDLLListState state;
        OpenList open(form, state);
        QWidget* cells = open.list.StringGrid1->viewport();
        // A real mouse move over the centre of cell {0, 1}, sent to the viewport.
        QTest::mouseMove(cells, cells->mapFrom(open.list.StringGrid1, open.centre({0, 1})));
        QTRY_COMPARE(
            open.list.StringGrid1->toolTip(),
            QStringLiteral("Das PlugIn stellt keine Informationen für dieses Feld bereit."));
        // The state records the cell whose hint is currently shown.
        QCOMPARE(state.HintColumn, 0);
        QCOMPARE(state.HintRow, 1);
        // The handler is called directly with grid coordinates; this row's Info cell reads as
        // inactive.
        open.list.StringGrid1MouseMove(open.centre({5, 1}));
        QCOMPARE(open.list.StringGrid1->toolTip(),
                 QStringLiteral("About-Dialog des PlugIns (nicht vorhanden)"));
        open.list.StringGrid1MouseMove(QPoint(300, 170)); // below the only row
        QCOMPARE(open.list.StringGrid1->toolTip(), QStringLiteral("PlugIns"));
        // A point below the rows gives row -1 and the general hint.
        QCOMPARE(state.HintRow, -1);
    }

    void aboutButtonCallsOnlyWhenReleasedOnTheSameCell()
    {
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        fixture.install("NONE.DLL", "PLUGIN02.DLL");
        fixture.install("TRACE.DLL", "PLUGIN03.DLL");
        TForm1& form = fixture.start();
        TDLLListState state;
        OpenList open(form, state);

        // Pressing PLUGIN03's Info cell remembers row 3; releasing on the same cell calls that
        // plug-in's about box and clears it to -1.
        open.mouse(QEvent::MouseButtonPress, {5, 3});
        QCOMPARE(state.PressedRow, 3);
        open.mouse(QEvent::MouseButtonRelease, {5, 3});
        QCOMPARE(state.PressedRow, -1);
        QCOMPARE(fixture.trace("_DoShowAbout").size(), size_t(1));
        QVERIFY(fixture.trace("_DoShowAbout")[0].starts_with("PLUGIN03.DLL _DoShowAbout " +
                                                             fixture.paths.ConfigFile));

        // Pressed, then released elsewhere: cancelled.
        open.mouse(QEvent::MouseButtonPress, {5, 1});
        // Released in another column, or on another row, the press is cancelled with no call.
        open.mouse(QEvent::MouseButtonRelease, {4, 1});
        open.mouse(QEvent::MouseButtonPress, {5, 1});
        open.mouse(QEvent::MouseButtonRelease, {5, 3});
        // Inactive button and the header: nothing.
        open.mouse(QEvent::MouseButtonPress, {5, 2});
        open.mouse(QEvent::MouseButtonRelease, {5, 2});
        // The header never records a press, so PressedRow stays -1.
        open.mouse(QEvent::MouseButtonPress, {5, 0});
        QCOMPARE(state.PressedRow, -1);
        open.mouse(QEvent::MouseButtonRelease, {5, 0});
        // Of all these clicks, only the first one reached a plug-in.
        QCOMPARE(fixture.trace("_DoShowAbout").size(), size_t(1));
    }

    void pressedRowOutlivesTheDialog()
    {
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        TForm1& form = fixture.start();
        TDLLListState state;
        {
            // The dialog is destroyed while its row is still pressed; the state lives on outside
            // it.
            OpenList open(form, state);
            open.mouse(QEvent::MouseButtonPress, {5, 1});
        }
        QCOMPARE(state.PressedRow, 1);
        OpenList reopened(form, state);
        // A release in a new dialog completes the press made in the old one.
        reopened.mouse(QEvent::MouseButtonRelease, {5, 1});
        QCOMPARE(fixture.trace("_DoShowAbout").size(), size_t(1));
    }

    void aboutButtonFills()
    {
        const QRect cell(10, 20, 58, 20); // right 68, bottom 40, both excluded
        const QColor black(0, 0, 0), gray(128, 128, 128), white(255, 255, 255),
            silver(192, 192, 192);
        // An active button is four fills: a black frame, a white highlight offset by 1, a gray
        // shadow offset by 2 and a silver face; an inactive one is a single white fill.
        QCOMPARE(aboutButtonColourFills(cell, true, false),
                 (std::vector<ColourFill>{{QRect(10, 20, 58, 20), black},
                                          {QRect(11, 21, 55, 17), white},
                                          {QRect(12, 22, 55, 17), gray},
                                          {QRect(12, 22, 53, 15), silver}}));
        // The pressed state swaps the highlight and the shadow colours.
        QCOMPARE(aboutButtonColourFills(cell, true, true)[1].colour, gray);
        QCOMPARE(aboutButtonColourFills(cell, true, true)[2].colour, white);
        QCOMPARE(aboutButtonColourFills(cell, false, false),
                 (std::vector<ColourFill>{{QRect(10, 20, 58, 20), white}}));
    }

    void aboutButtonsArePaintedOverColumnFive()
    {
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        fixture.install("NONE.DLL", "PLUGIN02.DLL");
        TForm1& form = fixture.start();
        TDLLListState state;
        OpenList open(form, state);
        const QImage shot = open.list.StringGrid1->grab().toImage();
        const QRect active = open.list.cellRect({5, 1});
        const QRect inactive = open.list.cellRect({5, 2});
        // grab yields an image in device pixels, so logical points are scaled before reading them.
        const qreal ratio = shot.devicePixelRatio();
        const auto pixel = [&](QPoint at) {
            return shot.pixelColor((at * ratio));
        };
        // The frame is black at the top left corner, 5 by 15 inside lies on the face, and the
        // inactive cell stays white.
        QCOMPARE(pixel(active.topLeft()), QColor(0, 0, 0));
        QCOMPARE(pixel(active.topLeft() + QPoint(5, 15)), QColor(192, 192, 192));
        QCOMPARE(pixel(inactive.topLeft() + QPoint(2, 15)), QColor(255, 255, 255));
    }

    void installedEntryOpensTheDialogModally()
    {
        PluginFixture fixture;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        TForm1& form = fixture.start();
        int rows = 0;
        // The callback runs once the modal dialog is up; clicking Button1 closes it so that
        // trigger can return.
        onNextModal<TDLLList>([&](TDLLList& list) {
            rows = list.rowCount();
            list.Button1->click();
        });
        // The last entry of the menu is "Installierte PlugIns...".
        fixture.entries().last()->trigger();
        // One header row plus PLUGIN01's row.
        QCOMPARE(rows, 2);
        QVERIFY(form.findChild<TDLLList*>() == nullptr); // freed after closing
        // Start did not ask for the name; the dialog's single fill did.
        QCOMPARE(fixture.trace("_DoIdentName").size(), size_t(1));
    }

    void f1InTheDialogShowsThePlugInsTopic()
    {
        // Records every topic asked for, in order.
        struct RecordingHelp final : HelpViewer {
            void showTopic(int context) override { topics.push_back(context); }
            std::vector<int> topics;
        } help;
        PluginFixture fixture;
        // Set before start, so the viewer is in place when the window is created.
        fixture.help = &help;
        fixture.install("TRACE.DLL", "PLUGIN01.DLL");
        fixture.start();
        onNextModal<TDLLList>([&](TDLLList& list) {
            QVERIFY(QTest::qWaitForWindowActive(&list));
            QTest::keyClick(list.StringGrid1, Qt::Key_F1);
            list.Button1->click();
        });
        fixture.entries().last()->trigger();
        // F1 inside the dialog asked for topic 80, and only once.
        QCOMPARE(help.topics, std::vector<int>{80});
    }
};

// Supplies main for this test class.
FISKALO_GUI_TEST_MAIN(PluginWindowTest)
#include "PluginWindowTest.moc"
