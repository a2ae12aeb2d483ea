// Start-up and closing of the main window against a real kelta.ini in a temporary folder.
#include "FormFixture.h"
#include "TestMain.h"
#include "config/ProfileFile.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"

#include <QTest>

#include <filesystem>

namespace {

// Every start-log and error-log entry starts with this prefix. The same date and time turn up as
// LastDate and LastTime in the kelta.ini written by firstStartAndCloseWriteTheExampleFile, so the
// log stamps and the saved session data come from one fixed moment.
const std::string Stamp = "[24.12.2010, 14:05:09] ";

} // namespace

// Drives the main form TForm1 through a FormFixture. The fixture holds a temporary program folder,
// the command-line arguments, recorded message boxes, settings and resolved paths. Each test
// builds its own fixture, so no state carries over from one test to the next.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // Only the exact word "/log" turns logging on, in any letter case and at any place among the
    // arguments. A dash prefix or a longer word such as "/logs" does not count.
    void logSwitchIsMatchedInAnyCase_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("logged");
        QTest::newRow("none") << QStringList{} << false;
        QTest::newRow("/log") << QStringList{"/log"} << true;
        QTest::newRow("/LOG after others") << QStringList{"x", "/LOG"} << true;
        QTest::newRow("/Log") << QStringList{"/Log"} << true;
        QTest::newRow("-log") << QStringList{"-log"} << false;
        QTest::newRow("/logs") << QStringList{"/logs"} << false;
    }

    void logSwitchIsMatchedInAnyCase()
    {
        // Each row's arguments must be in the fixture before start(), since the start reads them.
        QFETCH(QStringList, arguments);
        QFETCH(bool, logged);
        FormFixture fixture;
        for (const QString& argument : arguments) {
            fixture.arguments.push_back(argument.toStdString());
        }
        // The flag and the file must agree: without the switch no StartLog.txt is created at all.
        QCOMPARE(fixture.start().LogEnabled(), logged);
        QCOMPARE(fixture.folder.exists("StartLog.txt"), logged);
    }

    // A first start with the switch in a folder that holds kelta.chm but no kelta.ini. The whole
    // log is compared, so the order of the start steps and every line ending are fixed.
    void normalStartWritesTheWholeStartLog()
    {
        FormFixture fixture;
        fixture.arguments.push_back("/log");
        fixture.start();
        const std::string folder = fixture.folder.path();
        // The folder path already ends in a separator, since file names are appended to it
        // directly. The "-1 -1" are the window coordinates read while [MainWindow] is missing, and
        // 5.82 is the widgets version the fixture reports unless a test sets widgetsVersion.
        const std::string expected =
            Stamp + "Weise Hilfe-ID zu... ok\r\n" + Stamp + "Bestimme Pfadnamen...\r\n" +
            "Programmverzeichnis ist: " + folder + "\r\n" + "-> Hilfedatei: " + folder +
            "kelta.chm (vorhanden)\r\n" + "-> Konfigurationsdatei: " + folder +
            "kelta.ini (nicht vorhanden)\r\n" + "ok\r\n" + Stamp +
            "Prüfe COMCTL32.DLL-Version... Version 5.82... ok\r\n" + Stamp +
            "Überprüfe Hilfedatei... ok\r\n" + Stamp + "Schreibe Sitzungsdaten...\r\n" +
            "Version: 2.1\r\n" + "Name: Fiskalo\r\n" + "ok\r\n" + Stamp +
            "Lade und setze Fenstereinstellungen... -1 -1 ok\r\n" + Stamp +
            "Lade Einstellungen... ......ok\r\n" + Stamp +
            "Lade PlugIns... PlugIns sind aktiviert\r\n" + "ok\r\n" +
            "Startphase abgeschlossen.\r\n";
        QCOMPARE(fixture.folder.read("StartLog.txt"), expected);
        // A clean start shows no message box.
        QVERIFY(fixture.messages.messages.empty());
    }

    // A run that logs no error leaves the previous run's error log as it was.
    void runWithoutErrorsLeavesTheOldErrorLog()
    {
        FormFixture fixture;
        fixture.arguments.push_back("/log");
        // The old error log is placed before the start, so any entry this run wrote would show up
        // in the final comparison.
        fixture.folder.write("ErrorLog.txt", "old run\r\n");
        TForm1& form = fixture.start();
        // The start phase must be complete before the form is closed.
        QVERIFY(fixture.folder.read("StartLog.txt").ends_with("Startphase abgeschlossen.\r\n"));
        form.close();
        QVERIFY(fixture.messages.messages.empty());
        // kelta.ini is created even though none existed before the start.
        QVERIFY(fixture.folder.exists("kelta.ini"));
        // Only a logged error touches ErrorLog.txt; a run without one neither appends to it nor
        // truncates it.
        QCOMPARE(fixture.folder.read("ErrorLog.txt"), std::string("old run\r\n"));
    }

    // Every start-log entry of a start is reported once when the log cannot be written.
    void readOnlyFolderReportsEveryStartLogEntry()
    {
        // The folder loses its write permission before the start, so neither the start log nor
        // kelta.ini can be created there.
        FormFixture fixture;
        fixture.arguments.push_back("/log");
        std::filesystem::permissions(fixture.folder.path(), std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::owner_exec);
        TForm1& form = fixture.start();
        form.close();
        // Write permission comes back before any check, because a failing QCOMPARE returns at once
        // and the temporary folder must still be removable.
        std::filesystem::permissions(fixture.folder.path(), std::filesystem::perms::owner_all);
        // The fixture counts each refused start-log write, and the test fixes that total for a
        // start and a close with the switch.
        QCOMPARE(fixture.startLogDenials, 32);
        QVERIFY(!fixture.folder.exists("StartLog.txt"));
        QVERIFY(!fixture.folder.exists("kelta.ini"));
    }

    // An installed program: kelta.ini in the user's data folder, help and plug-ins beside the
    // program, and the start log names both folders.
    void dataFolderHoldsTheSettingsAndIsLogged()
    {
        FormFixture fixture;
        // A second temporary folder stands in for the user's data folder. dataFolder must be set
        // before start() so that the path resolution sees it.
        TemporaryFolder data;
        fixture.dataFolder = data.path();
        fixture.arguments.push_back("/log");
        TForm1& form = fixture.start();
        const std::string program = fixture.folder.path();
        // The program folder keeps its trailing separator, so "kelta.chm" can be appended to it
        // directly.
        QCOMPARE(fixture.paths.ProgramFolder, program);
        QCOMPARE(fixture.paths.HelpFile, program + "kelta.chm");
        QCOMPARE(fixture.paths.ConfigFile, data.file("kelta.ini"));
        // KeepVAT is on by default (see firstStartAndCloseWriteTheExampleFile), so closing saves
        // this rate to the data folder's kelta.ini.
        form.AdvEdit1->setText(QStringLiteral("7,5"));
        form.close();
        QCOMPARE(readProfileString(data.file("kelta.ini"), "Calculation", "VAT", "", 99),
                 std::string("7,5"));
        // The settings file is never put beside the program once a data folder exists.
        QVERIFY(!fixture.folder.exists("kelta.ini"));
        const std::string log = fixture.folder.read("StartLog.txt");
        // The "Datenverzeichnis ist:" line appears only when a data folder is in use and sits
        // between the program-folder line and the help-file line. The configuration path is built
        // from the data folder's path.
        const std::string expected =
            "Programmverzeichnis ist: " + program + "\r\nDatenverzeichnis ist: " + data.path() +
            "\r\n-> Hilfedatei: " + program +
            "kelta.chm (vorhanden)\r\n-> Konfigurationsdatei: " + data.path() +
            "kelta.ini (nicht vorhanden)\r\n";
        // QVERIFY2 prints the whole log when the block is not found.
        QVERIFY2(log.find(expected) != std::string::npos, log.c_str());
    }

    // Plug-ins may keep sections of their own in kelta.ini: a start and a close keep them
    // byte for byte, comments and odd spacing included.
    void pluginSectionsSurviveStartAndClose()
    {
        FormFixture fixture;
        // A comment line, spaces around "=" and a trailing blank are all included so that any
        // rewriting of the section would change its bytes.
        const std::string pluginSection =
            "[MwSt-Tabelle]\r\n; Farben der Tabelle\r\nFarbe = blau \r\nZeilen=12\r\n";
        // KeepVAT=1 makes closing write the rate, so the file really is rewritten around the
        // plug-in section.
        fixture.folder.write("kelta.ini", "[Common]\r\nKeepVAT=1\r\n" + pluginSection);
        fixture.start().close();
        // A substring search proves the section survived whole and contiguous, though not at which
        // position.
        QVERIFY(fixture.config().find(pluginSection) != std::string::npos);
        // With no stored VAT the default "19" is written next to the kept section.
        QCOMPARE(readProfileString(fixture.paths.ConfigFile, "Calculation", "VAT", "", 99),
                 std::string("19"));
    }

    void firstStartAndCloseWriteTheExampleFile()
    {
        // No kelta.ini exists, so every value checked here is a built-in default.
        FormFixture fixture;
        TForm1& form = fixture.start();
        QCOMPARE(form.pos(), QPoint(328, 224));
        QCOMPARE(fixture.settings.Round, -1);
        QCOMPARE(fixture.settings.HighlightChanges, std::string("255"));
        QVERIFY(fixture.settings.KeepVAT);
        QVERIFY(!fixture.settings.Foreground);
        QVERIFY(!fixture.settings.MinimizeToTray);
        QCOMPARE(fixture.settings.Dezimaltrennzeichen, std::string(","));
        // The default HighlightChanges text "255" gives red, because the colour number keeps red
        // in its lowest byte; 16711680 (0xFF0000) in the colour test gives blue.
        QCOMPARE(form.AdvEditBtn1->modifiedColor(), QColor(255, 0, 0));
        form.close();
        // The exact file fixes the section order Info, MainWindow, Calculation, Common.
        // Dezimaltrennzeichen is read but not written, and no [Einstellungen] section appears
        // while no widget warning was stored.
        QCOMPARE(fixture.config(), std::string("[Info]\r\nVersion=2.1\r\nProgramm=Fiskalo\r\n"
                                               "LastDate=24.12.2010\r\nLastTime=14:05:09\r\n"
                                               "[MainWindow]\r\nx=328\r\ny=224\r\n"
                                               "[Calculation]\r\nRound=-1\r\nVAT=19\r\n"
                                               "[Common]\r\nHighlightChanges=255\r\nKeepVAT=1\r\n"
                                               "Foreground=0\r\nMinimizeToTray=0\r\n"));
    }

    // Widget versions below 4.72 lead to a question unless ComCtlWarning is stored. Answering
    // Ignore stores "0", while Yes or closing the box stores nothing. A stored "0" or "2" silences
    // the question even for an unreadable version (-1.-1). An empty storedAfter means the key is
    // still missing afterwards.
    void commonControlsCheck_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("storedWarning"); // empty: key missing
        QTest::addColumn<int>("answer");            // ConfirmAnswer
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QString>("logLine");
        QTest::addColumn<QString>("storedAfter");

        const auto yes = int(ConfirmAnswer::Yes);
        // 4.72 is the lowest version in these rows that passes without a question.
        QTest::newRow("4.72 passes") << 4 << 72 << "" << yes << false << "Version 4.72... ok\r\n"
                                     << "";
        QTest::newRow("4.71 asked, yes") << 4 << 71 << "" << yes << true
                                         << "Version 4.71... NICHT OK!!!\r\nBenutzerhinweis "
                                            "erfolgt... ok\r\n"
                                         << "";
        // Closing the box behaves like Yes here: the start goes on and nothing is stored.
        QTest::newRow("4.71 asked, closed") << 4 << 71 << "" << int(ConfirmAnswer::Closed) << true
                                            << "Benutzerhinweis erfolgt... ok\r\n"
                                            << "";
        QTest::newRow("4.71 ignored") << 4 << 71 << "" << int(ConfirmAnswer::Ignore) << true
                                      << "Benutzerhinweis erfolgt... ok\r\n"
                                      << "0";
        QTest::newRow("unreadable, warning off")
            << -1 << -1 << "0" << yes << false
            << "Version -1.-1... NICHT OK!!!\r\nBenutzerhinweis ist abgeschaltet... ok\r\n"
            << "0";
        QTest::newRow("3.99 with warning 2")
            << 3 << 99 << "2" << yes << false << "Benutzerhinweis ist abgeschaltet... ok\r\n"
            << "2";
    }

    void commonControlsCheck()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, storedWarning);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(QString, logLine);
        QFETCH(QString, storedAfter);

        // The switch is always given so that the log line of each row can be checked.
        FormFixture fixture;
        fixture.arguments.push_back("/log");
        // The reported widget version must be set before start(), which checks it.
        fixture.widgetsVersion = {major, minor};
        // An empty storedWarning leaves the folder without kelta.ini, so the key is truly absent.
        if (!storedWarning.isEmpty()) {
            fixture.folder.write("kelta.ini", "[Einstellungen]\r\nComCtlWarning=" +
                                                  storedWarning.toStdString() + "\r\n");
        }
        // One answer is queued in every row; when no question is asked it simply stays unused.
        fixture.messages.answers.push_back(ConfirmAnswer(answer));
        TForm1& form = fixture.start();

        // "Asked" means the first recorded message is a confirmation. An empty message list counts
        // as not asked.
        QCOMPARE(!fixture.messages.messages.empty() && fixture.messages.messages[0].confirmation,
                 asked);
        if (asked) {
            const RecordedMessage& question = fixture.messages.messages[0];
            QCOMPARE(question.caption, std::string("Bestätigen"));
            QVERIFY(question.text.starts_with("Auf Ihrem Computer ist eine veraltete Version"));
            QVERIFY(question.text.find("angezeigt wird)?\n\nÜbrigens:") != std::string::npos);
        }
        QVERIFY(fixture.folder.read("StartLog.txt").find(logLine.toStdString()) !=
                std::string::npos);
        // The file is read without closing the form, so the start itself must already have written
        // ComCtlWarning, or left it out.
        QCOMPARE(QString::fromStdString(readProfileString(fixture.paths.ConfigFile, "Einstellungen",
                                                          "ComCtlWarning", "", 10)),
                 storedAfter);
        // Every accepted answer lets the start run to the end, which the default rate in the field
        // confirms.
        QVERIFY(!form.terminationRequested());
        QCOMPARE(form.AdvEdit1->text(), QStringLiteral("19")); // the later steps ran
    }

    void answerNoEndsTheStartBeforeAnythingIsWritten()
    {
        FormFixture fixture;
        fixture.arguments.push_back("/log");
        // 4.0 is below the threshold and no warning setting is stored, so the question is asked
        // and answered No.
        fixture.widgetsVersion = {4, 0};
        fixture.messages.answers.push_back(ConfirmAnswer::No);
        TForm1& form = fixture.start();
        QVERIFY(form.terminationRequested());
        // The start stops before kelta.ini is created.
        QVERIFY(!fixture.folder.exists("kelta.ini"));
        QVERIFY(fixture.folder.read("StartLog.txt")
                    .ends_with("Benutzerhinweis erfolgt... Programm abgebrochen\r\n"));
        // Round stays 0 rather than the default -1 that loading would set, which proves no setting
        // was read.
        QCOMPARE(fixture.settings.Round, 0); // no setting was read
    }

    void missingHelpFileIsReportedAndStartGoesOn()
    {
        FormFixture fixture;
        // The fixture puts kelta.chm in the folder, so it is removed before the start to get the
        // missing case.
        std::filesystem::remove(fixture.folder.file("kelta.chm"));
        fixture.arguments.push_back("/log");
        fixture.start();
        const std::string help = fixture.folder.file("kelta.chm");
        // A missing help file gives exactly one warning box.
        QCOMPARE(fixture.messages.messages.size(), size_t(1));
        QCOMPARE(fixture.messages.messages[0].caption, std::string("Fehler"));
        QVERIFY(fixture.messages.messages[0].icon == MessageIcon::Warning);
        QCOMPARE(fixture.messages.messages[0].text,
                 "Die Hilfedatei wurde nicht gefunden.\r\nGesucht wurde in:\r\n" + help +
                     "\r\n\r\nSie können das Programm auch ohne diese Komponente verwenden, "
                     "allerdings stehen Ihnen dann keine Hilfetexte zur Verfügung.");
        // The error log holds exactly this one stamped entry.
        QCOMPARE(fixture.folder.read("ErrorLog.txt"),
                 Stamp + "Hilfedatei nicht gefunden. Pfad: " + help + "\r\n");
        const std::string log = fixture.folder.read("StartLog.txt");
        // The file check in the path step already reports "nicht vorhanden" for the help file.
        QVERIFY(log.find("(nicht vorhanden)\r\n-> Konfig") != std::string::npos);
        QVERIFY(log.find("Überprüfe Hilfedatei... FEHLER: Hilfedatei nicht gefunden!\r\n") !=
                std::string::npos);
        // The missing help file is not fatal, and the start phase still completes.
        QVERIFY(log.ends_with("Startphase abgeschlossen.\r\n"));
    }

    void dontLogTimeKeepsTheLastStart()
    {
        FormFixture fixture;
        // DontLogTime=1 is set, and an older LastDate and Version are stored.
        fixture.folder.write("kelta.ini", "[Einstellungen]\r\nDontLogTime=1\r\n[Info]\r\n"
                                          "Version=1.0\r\nLastDate=01.01.2001\r\n");
        fixture.start();
        const std::string& config = fixture.paths.ConfigFile;
        // The stored date is kept, and no LastTime is added, since the "-" default comes back.
        QCOMPARE(readProfileString(config, "Info", "LastDate", "", 99), std::string("01.01.2001"));
        QCOMPARE(readProfileString(config, "Info", "LastTime", "-", 99), std::string("-"));
        // Version and program name are still refreshed at the start even while the time is not
        // logged.
        QCOMPARE(readProfileString(config, "Info", "Version", "", 99), std::string("2.1"));
        QCOMPARE(readProfileString(config, "Info", "Programm", "", 99), std::string("Fiskalo"));
    }

    // Each row is an ini text in which "\n" line endings must be read as well. It comes with the
    // rate in the field, the window position, stay-on-top and whether changes are highlighted.
    void storedSettingsAreApplied_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<bool>("onTop");
        QTest::addColumn<bool>("highlighting");

        // Any KeepVAT other than 1 ignores the stored VAT, and the field keeps its default of 19.
        QTest::newRow("KeepVAT 0 with VAT 7") << "[Common]\nKeepVAT=0\n[Calculation]\nVAT=7\n"
                                              << "19" << QPoint(328, 224) << false << true;
        QTest::newRow("KeepVAT 2 counts as off") << "[Common]\nKeepVAT=2\n"
                                                 << "19" << QPoint(328, 224) << false << true;
        // A stored rate is shown as text without any check of its value, even when it is empty.
        QTest::newRow("VAT abc kept unchecked") << "[Calculation]\nVAT=abc\n"
                                                << "abc" << QPoint(328, 224) << false << true;
        QTest::newRow("VAT empty") << "[Calculation]\nVAT=\n"
                                   << "" << QPoint(328, 224) << false << true;
        // x=-1 falls back to the default 328 for that coordinate only, while y=100 is used.
        QTest::newRow("position -1 / 100") << "[MainWindow]\nx=-1\ny=100\n"
                                           << "19" << QPoint(328, 100) << false << true;
        // Only Foreground=1 sets stay-on-top. Lower-case "none" turns highlighting off without any
        // message, unlike "NONE" in unusableHighlightTextIsReportedAndTheStartGoesOn.
        QTest::newRow("Foreground 1, highlighting none")
            << "[Common]\nForeground=1\nHighlightChanges=none\n"
            << "19" << QPoint(328, 224) << true << false;
        QTest::newRow("Foreground 2") << "[Common]\nForeground=2\n"
                                      << "19" << QPoint(328, 224) << false << true;
    }

    void storedSettingsAreApplied()
    {
        QFETCH(QString, ini);
        QFETCH(QString, rate);
        QFETCH(QPoint, position);
        QFETCH(bool, onTop);
        QFETCH(bool, highlighting);

        FormFixture fixture;
        fixture.folder.write("kelta.ini", ini.toStdString());
        TForm1& form = fixture.start();
        QCOMPARE(form.AdvEdit1->text(), rate);
        QCOMPARE(form.pos(), position);
        QCOMPARE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint), onTop);
        QCOMPARE(form.AdvEdit1->showModified(), highlighting);
        // None of these values leads to a message box.
        QVERIFY(fixture.messages.messages.empty());
    }

    // A highlight colour may be a colour name, a "$" hexadecimal number or a decimal number. Blue
    // is 0xFF0000 in both number forms, because red sits in the lowest byte. A system-colour name
    // is accepted too and must give the fixed colour expected here.
    void highlightColoursAreReadAsColourTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("clBlue") << "clBlue" << QColor(0, 0, 255);
        QTest::newRow("hex") << "$00FF0000" << QColor(0, 0, 255);
        QTest::newRow("decimal") << "16711680" << QColor(0, 0, 255);
        QTest::newRow("system colour") << "clHighlight" << QColor(13, 0x22, 0x33);
    }

    void highlightColoursAreReadAsColourTexts()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        FormFixture fixture;
        // The value has no line ending after it, so a last line without one must still be read.
        fixture.folder.write("kelta.ini", "[Common]\r\nHighlightChanges=" + text.toStdString());
        TForm1& form = fixture.start();
        // Both button edits are cast to their TAdvEdit base so that all three fields go through
        // the same checks.
        for (TAdvEdit* field : {static_cast<TAdvEdit*>(form.AdvEditBtn1),
                                static_cast<TAdvEdit*>(form.AdvEditBtn2), form.AdvEdit1}) {
            QCOMPARE(field->modifiedColor(), colour);
            QVERIFY(field->showModified());
        }
    }

    void unusableHighlightTextIsReportedAndTheStartGoesOn()
    {
        FormFixture fixture;
        fixture.arguments.push_back("/log");
        // "NONE" in capitals is not the accepted switch-off word, and the later keys check that
        // loading goes on after it.
        fixture.folder.write("kelta.ini", "[Common]\r\nHighlightChanges=NONE\r\nKeepVAT=1\r\n"
                                          "Foreground=1\r\n[Calculation]\r\nRound=2\r\n");
        TForm1& form = fixture.start();

        // One box with the caption for unexpected errors names the bad text and the reporting
        // object, and the error log entry ends with the same reporter.
        QCOMPARE(fixture.messages.messages.size(), size_t(1));
        const RecordedMessage& box = fixture.messages.messages[0];
        QCOMPARE(box.caption, std::string("Unerwarteter Fehler"));
        QVERIFY(box.text.find("NONE") != std::string::npos);
        QVERIFY(box.text.find("dem ObjektForm1 (TForm1).") != std::string::npos);
        QVERIFY(
            fixture.folder.read("ErrorLog.txt").ends_with("(gemeldet von: Form1 (TForm1))\r\n"));
        const std::string startLog = fixture.folder.read("StartLog.txt");
        // The settings step still ends with "ok", and the plug-in step follows it.
        QVERIFY(startLog.find("Lade Einstellungen... ......ok\r\n") != std::string::npos);
        QVERIFY(startLog.find("Lade PlugIns... PlugIns sind aktiviert\r\n") != std::string::npos);
        QVERIFY(startLog.ends_with("Startphase abgeschlossen.\r\n"));

        // The stored rate and the later settings are in force; the highlight has its default.
        QCOMPARE(form.AdvEdit1->text(), QStringLiteral("19"));
        // Round, KeepVAT and Foreground are all read after the failed colour and still take
        // effect.
        QCOMPARE(fixture.settings.Round, 2);
        QVERIFY(fixture.settings.KeepVAT);
        QVERIFY(fixture.settings.Foreground);
        QVERIFY(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The unusable text falls back to the default "255", which is red.
        QCOMPARE(fixture.settings.HighlightChanges, std::string("255"));
        for (TAdvEdit* field : {static_cast<TAdvEdit*>(form.AdvEditBtn1),
                                static_cast<TAdvEdit*>(form.AdvEditBtn2), form.AdvEdit1}) {
            QCOMPARE(field->modifiedColor(), QColor(255, 0, 0));
            QVERIFY(field->showModified());
        }

        form.close(); // the file keeps the user's text; everything read goes back
        const std::string& config = fixture.paths.ConfigFile;
        // MinimizeToTray was not in the file and is written as its default 0. The rate written is
        // the default 19, since no VAT was stored.
        QCOMPARE(readProfileString(config, "Common", "KeepVAT", "", 9), std::string("1"));
        QCOMPARE(readProfileString(config, "Common", "Foreground", "", 9), std::string("1"));
        QCOMPARE(readProfileString(config, "Common", "MinimizeToTray", "-", 9), std::string("0"));
        QCOMPARE(readProfileString(config, "Calculation", "VAT", "", 9), std::string("19"));
        // The unusable text is written back as the user wrote it, not as the default that was
        // used.
        QCOMPARE(readProfileString(config, "Common", "HighlightChanges", "", 99),
                 std::string("NONE"));
    }

    // Each row is a way to break the configuration path after the start, and the reason the
    // closing message must name.
    void failedSaveAtClosingIsSaid_data()
    {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder gone") << "folder gone"
                                     << "Der Ordner existiert nicht mehr.";
        QTest::newRow("file replaced by a folder") << "file is a folder"
                                                   << "An Stelle der Datei steht ein Ordner.";
    }

    void failedSaveAtClosingIsSaid()
    {
        QFETCH(QString, spoil);
        QFETCH(QString, reason);
        TemporaryFolder data;
        FormFixture fixture;
        // The data folder is a subfolder of the temporary one, so deleting it leaves the temporary
        // folder there for cleanup.
        const std::string folder = data.path() + "data/";
        std::filesystem::create_directory(folder);
        fixture.dataFolder = folder;
        TForm1& form = fixture.start();
        const std::string config = folder + "kelta.ini";
        QCOMPARE(fixture.paths.ConfigFile, config);
        // The start already creates kelta.ini, so the failure can only come from closing.
        QVERIFY(std::filesystem::is_regular_file(config)); // written at the start
        QVERIFY(fixture.messages.messages.empty());

        // Removing the whole data folder makes the saved path unreachable. The second row puts a
        // folder where the file should be.
        std::filesystem::remove_all(folder);
        if (spoil == QStringLiteral("file is a folder")) {
            std::filesystem::create_directories(config);
        }
        form.close();

        // Exactly one error box quotes the configuration path in double quotes and gives the row's
        // reason.
        QCOMPARE(fixture.messages.messages.size(), size_t(1));
        const RecordedMessage& box = fixture.messages.messages.front();
        QCOMPARE(box.caption, std::string("Fehler"));
        QVERIFY2(box.text.find("\"" + config + "\"") != std::string::npos, box.text.c_str());
        QVERIFY2(box.text.find(reason.toStdString()) != std::string::npos, box.text.c_str());
    }

    // A data folder of another user (root started with that user's HOME): one warning that
    // names it, then a run without stored settings that writes nothing there.
    void dataFolderOfAnotherUserIsNotUsed()
    {
        FormFixture fixture;
        const std::string file = "[Calculation]\r\nVAT=7\r\n";
        // A kelta.ini with VAT=7 lies in the folder, but its stored rate must not be used.
        fixture.folder.write("kelta.ini", file);
        const std::string notice = "Der Datenordner " + fixture.folder.path() +
                                   " gehört nicht Ihnen, sondern anna (Benutzernummer 1000). "
                                   "Fiskalo verwendet ihn nicht und läuft ohne gespeicherte "
                                   "Einstellungen.";
        // The notice given to the fixture marks the data folder as refused, and the same text must
        // appear as the single warning.
        fixture.logs.setDataFolderRefusal(notice);
        TForm1& form = fixture.start();
        // A refused folder leaves the configuration path empty, so nothing is read or written
        // there.
        QCOMPARE(fixture.paths.ConfigFile, std::string());
        QCOMPARE(form.AdvEdit1->text(), QStringLiteral("19"));
        // The changed rate is not saved at close, which the unchanged file shows.
        form.AdvEdit1->setText(QStringLiteral("7,5"));
        form.close();
        QCOMPARE(fixture.messages.messages.size(), size_t(1));
        QCOMPARE(fixture.messages.messages[0].caption, std::string("Fehler"));
        QVERIFY(fixture.messages.messages[0].icon == MessageIcon::Warning);
        QCOMPARE(fixture.messages.messages[0].text, notice);
        QCOMPARE(fixture.folder.read("kelta.ini"), file);
    }

    void readOnlyMarkedFileStaysSilentAtClosing()
    {
        FormFixture fixture;
        const std::string file = "[Calculation]\r\nVAT=7\r\n";
        fixture.folder.write("kelta.ini", file);
        const std::string config = fixture.folder.file("kelta.ini");
        // All write permission is taken from the file before the start, so it can be read but not
        // saved.
        std::filesystem::permissions(config, std::filesystem::perms::owner_read |
                                                 std::filesystem::perms::group_read |
                                                 std::filesystem::perms::others_read);
        TForm1& form = fixture.start();
        form.AdvEdit1->setText(QStringLiteral("7,5"));
        // Closing neither writes the file nor reports the failed write.
        form.close();
        QVERIFY(fixture.messages.messages.empty());
        QCOMPARE(fixture.folder.read("kelta.ini"), file);
    }

    void closingWritesTheRateOnlyWhileKept()
    {
        FormFixture fixture;
        fixture.folder.write("kelta.ini", "[Calculation]\r\nVAT=7\r\n");
        TForm1& form = fixture.start();
        // The rate and the window position are changed before the first close, so both must be
        // saved.
        form.AdvEdit1->setText(QStringLiteral("7,5"));
        form.move(40, 50);
        form.close();
        const std::string& config = fixture.paths.ConfigFile;
        QCOMPARE(readProfileString(config, "Calculation", "VAT", "", 99), std::string("7,5"));
        QCOMPARE(readProfileInt(config, "MainWindow", "x", 0), 40);
        QCOMPARE(readProfileInt(config, "MainWindow", "y", 0), 50);

        // The same form is closed a second time. The settings object is changed directly, and
        // closing reads it at that moment.
        fixture.settings.KeepVAT = false;
        form.AdvEdit1->setText(QStringLiteral("16"));
        form.close();
        // With KeepVAT off the rate is no longer written, so the earlier "7,5" remains, and
        // KeepVAT itself is written as 0.
        QCOMPARE(readProfileString(config, "Calculation", "VAT", "", 99), std::string("7,5"));
        QCOMPARE(readProfileString(config, "Common", "KeepVAT", "", 9), std::string("0"));
    }

    // The four parts are major, minor, beta and alpha. A beta of "0" or "" is left out, an alpha
    // of "0" is left out, and an alpha may appear without any beta.
    void versionTextNamesBetaAndAlpha()
    {
        QCOMPARE(composeVersionText({"2", "1", "0", "0"}), std::string("2.1"));
        QCOMPARE(composeVersionText({"2", "1", "2", "0"}), std::string("2.1 beta 2"));
        QCOMPARE(composeVersionText({"2", "1", "3", "1"}), std::string("2.1 beta 3 alpha 1"));
        QCOMPARE(composeVersionText({"2", "1", "", "4"}), std::string("2.1 alpha 4"));
    }
};

// This builds the test's main function for this class. The moc include after it is needed because
// a class with Q_OBJECT is declared in this .cpp file.
FISKALO_GUI_TEST_MAIN(StartupTest)
#include "StartupTest.moc"
