// The main window's keys of kelta.ini: what start-up reads, what closing writes back, and
// what stays as the file holds it when start-up stopped part-way.
#include "config/SettingsStore.h"

#include "TempFolder.h"
#include "platform/RegionalSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace {

// Each test gets a new temporary folder from TempFolderTest, so kelta.ini starts missing unless a
// test writes it; SetUp must call the base first because pathOf needs that folder.
class SettingsStoreTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_path = pathOf("kelta.ini");
        m_store.setFile(m_path);
    }

    // A new run: a store that has read nothing yet.
    void startAfresh()
    {
        // Replacing the whole store drops what the previous case read; the tests show that closing
        // writes back only keys the store has read, so carrying them over would change the
        // expected bytes.
        m_store = SettingsStore();
        m_store.setFile(m_path);
    }

    // Every start-up step, as the main window runs them.
    void readAll(AppSettings& settings)
    {
        // The row callback does nothing here, so readAtStart runs through the whole table.
        m_store.readAtStart(settings, ',', [](const SettingsTable::Row&) {});
        // The rate is kept outside AppSettings and passed to write on its own, so the tests carry
        // it in m_rate.
        m_rate = m_store.startRate();
        m_store.noteRateAfterStart(m_rate);
    }

    // Start-up as if it failed after the first `steps` steps (each ends with a dot in the start
    // log, the last with the end of the table); returns the steps done.
    int readFirstSteps(AppSettings& settings, int steps)
    {
        // Throwing a local type from the callback is the only way shown to cut readAtStart short;
        // catching exactly Stop lets any other exception still fail the test.
        struct Stop {};
        int done = 0;
        // With zero steps readAtStart is never called, so the store has read no key at all.
        if (steps == 0) {
            return done;
        }
        try {
            m_store.readAtStart(settings, ',', [&](const SettingsTable::Row& row) {
                // The count rises only on rows with dotInStartLog, because of the short-circuit.
                // With steps 2, the second dotted row throws and done is 2.
                if (row.dotInStartLog && ++done == steps) {
                    throw Stop{};
                }
            });
            // This line runs only when readAtStart returned without a Stop, so the end of the
            // table counts as one more step. If steps exceeds the dotted rows plus one, fewer
            // steps come back, and the caller's check fails.
            ++done;
        } catch (const Stop&) {
        }
        return done;
    }

    std::string m_path;
    SettingsStore m_store;
    std::string m_rate;
};

TEST_F(SettingsStoreTest, ReadsEachKeyOrItsDefault)
{
    struct Case {
        const char* title;
        std::string file;
        std::function<void(const AppSettings&, const std::string& rate)> expect;
    };
    const Case cases[] = {
        {"no file: the defaults", "",
         [](const AppSettings& s, const std::string& rate) {
             EXPECT_EQ(s.Dezimaltrennzeichen, ",");
             EXPECT_EQ(s.Round, -1);
             EXPECT_EQ(s.HighlightChanges, "255");
             EXPECT_TRUE(s.KeepVAT);
             EXPECT_EQ(rate, "19");
             EXPECT_FALSE(s.Foreground);
             EXPECT_FALSE(s.MinimizeToTray);
             EXPECT_FALSE(s.CommercialRounding);
             EXPECT_FALSE(s.ThousandsSeparators);
         }},
        {"every key set",
         "[Einstellungen]\r\nDezimaltrennzeichen=.\r\n[Calculation]\r\nRound=2\r\nVAT=7\r\n"
         "CommercialRounding=1\r\nThousandsSeparators=1\r\n[Common]\r\nHighlightChanges=none\r\n"
         "KeepVAT=1\r\nForeground=1\r\nMinimizeToTray=1\r\n",
         [](const AppSettings& s, const std::string& rate) {
             EXPECT_EQ(s.Dezimaltrennzeichen, ".");
             EXPECT_EQ(s.Round, 2);
             EXPECT_EQ(s.HighlightChanges, "none");
             EXPECT_EQ(rate, "7");
             EXPECT_TRUE(s.Foreground);
             EXPECT_TRUE(s.MinimizeToTray);
             EXPECT_TRUE(s.CommercialRounding);
             EXPECT_TRUE(s.ThousandsSeparators);
         }},
        {"the stored rate only while it is kept",
         "[Calculation]\r\nVAT=7\r\n[Common]\r\nKeepVAT=0\r\n",
         [](const AppSettings& s, const std::string& rate) {
             EXPECT_FALSE(s.KeepVAT);
             EXPECT_EQ(rate, "19"); // the standard rate, not the stored 7
         }},
        {"a switch is on only at 1", "[Common]\r\nForeground=yes\r\nMinimizeToTray=2\r\n",
         [](const AppSettings& s, const std::string&) {
             EXPECT_FALSE(s.Foreground);
             EXPECT_FALSE(s.MinimizeToTray);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // writeBytes always creates the file, so the empty case removes it afterwards; a missing
        // file is tested, not an empty one.
        writeBytes(m_path, c.file);
        if (c.file.empty()) {
            std::filesystem::remove(m_path);
        }
        startAfresh();
        AppSettings settings;
        readAll(settings);
        c.expect(settings, m_rate);
    }
}

TEST_F(SettingsStoreTest, ClosingWritesWhatWasReadAndLeavesForeignLinesAlone)
{
    // Foreground=yes reads as off, so closing writes Foreground=0. The comment line and Other stay
    // in place, missing keys follow the section's existing lines, and new sections go to the end
    // of the file.
    writeBytes(m_path, "; mine\r\n[Common]\r\nForeground=yes\r\nOther=keep\r\n");
    AppSettings settings;
    readAll(settings);
    settings.Round = 3;
    // The position given here becomes the [MainWindow] section with x=10 and y=20.
    ASSERT_TRUE(m_store.write(settings, StoredPosition{10, 20}, m_rate));
    EXPECT_EQ(readBytes(m_path), "; mine\r\n[Common]\r\nForeground=0\r\nOther=keep\r\n"
                                 "HighlightChanges=255\r\nKeepVAT=1\r\nMinimizeToTray=0\r\n"
                                 "[MainWindow]\r\nx=10\r\ny=20\r\n"
                                 "[Calculation]\r\nRound=3\r\nVAT=19\r\n");
}

TEST_F(SettingsStoreTest, WhatStartUpNeverReadKeepsTheFilesValue)
{
    const std::string file = "[Calculation]\r\nRound=4\r\nVAT=7\r\n[Common]\r\nForeground=yes\r\n"
                             "MinimizeToTray=1\r\n[MainWindow]\r\nx=5\r\ny=6\r\n";
    writeBytes(m_path, file);
    AppSettings settings;
    // Start-up stopped after the round setting: only it goes back, and no position is known.
    ASSERT_EQ(readFirstSteps(settings, 2), 2);
    // 16 differs from the file's VAT=7; the file keeps 7 because start-up never read the rate.
    m_store.noteRateAfterStart("16");
    // Round is set to the file's own value, so a write that changed any other key would fail the
    // byte-for-byte comparison below.
    settings.Round = 4;
    // With no position the stored x=5 and y=6 stay as they are.
    ASSERT_TRUE(m_store.write(settings, std::nullopt, "16"));
    EXPECT_EQ(readBytes(m_path), file);

    // The dialog shows the unread ones as the file holds them.
    const AppSettings shown = m_store.forDialog(AppSettings{});
    EXPECT_EQ(shown.Round, 0); // read: the current value, not the file's
    EXPECT_TRUE(shown.KeepVAT);
    EXPECT_FALSE(shown.Foreground);
    EXPECT_TRUE(shown.MinimizeToTray);

    // A rate the user entered since is written even though start-up never read the rate.
    m_store.noteSavedByDialog();
    settings.KeepVAT = true;
    ASSERT_TRUE(m_store.write(settings, std::nullopt, "8"));
    EXPECT_NE(readBytes(m_path).find("VAT=8\r\n"), std::string::npos);
}

// Start-up reads the settings in a fixed order and may stop after any of them; closing then
// writes back exactly those read, in the order the file has always had them.
TEST_F(SettingsStoreTest, StartUpStoppedPartWayWritesBackWhatWasReadInOrder)
{
    struct Case {
        int steps; // start-up steps done before it stopped
        const char* expected;
    };
    // Each case cuts start-up after a different number of steps. 0 and 1 give the same file, so
    // the first step adds nothing written at closing. At 4 the rate passed to write (7) appears,
    // not the 19 noted after start. Only at 7, the table's end, do CommercialRounding and
    // ThousandsSeparators appear.
    const Case cases[] = {
        {0, "[MainWindow]\r\nx=1\r\ny=2\r\n"},
        {1, "[MainWindow]\r\nx=1\r\ny=2\r\n"},
        {2, "[MainWindow]\r\nx=1\r\ny=2\r\n[Calculation]\r\nRound=3\r\n"},
        {3, "[MainWindow]\r\nx=1\r\ny=2\r\n[Calculation]\r\nRound=3\r\n"
            "[Common]\r\nHighlightChanges=none\r\n"},
        {4, "[MainWindow]\r\nx=1\r\ny=2\r\n[Calculation]\r\nRound=3\r\nVAT=7\r\n"
            "[Common]\r\nHighlightChanges=none\r\nKeepVAT=1\r\n"},
        {5, "[MainWindow]\r\nx=1\r\ny=2\r\n[Calculation]\r\nRound=3\r\nVAT=7\r\n"
            "[Common]\r\nHighlightChanges=none\r\nKeepVAT=1\r\nForeground=1\r\n"},
        {6, "[MainWindow]\r\nx=1\r\ny=2\r\n[Calculation]\r\nRound=3\r\nVAT=7\r\n"
            "[Common]\r\nHighlightChanges=none\r\nKeepVAT=1\r\nForeground=1\r\n"
            "MinimizeToTray=1\r\n"},
        {7, "[MainWindow]\r\nx=1\r\ny=2\r\n[Calculation]\r\nRound=3\r\nVAT=7\r\n"
            "CommercialRounding=1\r\nThousandsSeparators=1\r\n[Common]\r\n"
            "HighlightChanges=none\r\nKeepVAT=1\r\nForeground=1\r\nMinimizeToTray=1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // Removing the file means the output holds only what this case's partial start-up read,
        // plus the position.
        std::filesystem::remove(m_path);
        startAfresh();
        AppSettings settings;
        EXPECT_EQ(readFirstSteps(settings, c.steps), c.steps);
        m_store.noteRateAfterStart("19");
        settings.Round = 3;
        settings.HighlightChanges = "none";
        settings.KeepVAT = true;
        settings.Foreground = true;
        settings.MinimizeToTray = true;
        settings.CommercialRounding = true;
        settings.ThousandsSeparators = true;
        ASSERT_TRUE(m_store.write(settings, StoredPosition{1, 2}, "7"));
        EXPECT_EQ(readBytes(m_path), c.expected);
    }
}

// Every row of the table: a value other than its default, written at closing, comes back at
// the next start; a row that closing never writes keeps the file as it was.
TEST_F(SettingsStoreTest, EverySettingComesBackAfterClosing)
{
    // Each row names the setting it changes through a variant: a pointer to a member of
    // AppSettings, or monostate for the rate.
    for (const SettingsTable::Row& row : SettingsTable::Rows) {
        SCOPED_TRACE(std::string(row.key));
        std::filesystem::remove(m_path);
        startAfresh();
        AppSettings settings;
        readAll(settings);
        const AppSettings defaults = settings;
        std::string rate = m_rate;
        std::visit(
            [&](auto member) {
                using Member = decltype(member);
                if constexpr (std::is_same_v<Member, std::monostate>) {
                    rate = "7";
                } else if constexpr (std::is_same_v<Member, std::string AppSettings::*>) {
                    settings.*member = "12345";
                } else if constexpr (std::is_same_v<Member, int32_t AppSettings::*>) {
                    // Adding 2 to the row's default makes sure the value differs from the default.
                    settings.*member = row.defaultNumber + 2;
                } else {
                    // Any other member is flipped with !, which changes it whatever the default.
                    settings.*member = !(settings.*member);
                }
            },
            row.member);
        // Guards against a row whose change left everything equal, which would make the read-back
        // check prove nothing.
        ASSERT_NE(std::pair(settings, rate), std::pair(defaults, m_rate)) << "no value to change";
        ASSERT_TRUE(m_store.write(settings, std::nullopt, rate));
        const std::string written = readBytes(m_path);

        // A separate store reads the file as the next run would, without anything m_store
        // remembers.
        SettingsStore next;
        next.setFile(m_path);
        AppSettings readBack;
        next.readAtStart(readBack, ',', [](const SettingsTable::Row&) {});
        // Rows never written must leave no key in the file and read back as the defaults.
        if (row.written == SettingsTable::Written::Never) {
            EXPECT_EQ(written.find(std::string(row.key) + "="), std::string::npos) << written;
            EXPECT_EQ(readBack, defaults);
        } else {
            EXPECT_NE(written.find(std::string(row.key) + "="), std::string::npos) << written;
            EXPECT_EQ(readBack, settings);
            EXPECT_EQ(next.startRate(), rate);
        }
    }
}

TEST_F(SettingsStoreTest, AddedKeysAreWrittenOnlyOnceInUse)
{
    struct Case {
        const char* title;
        std::string file;
        bool commercial;
        bool thousands;
        const char* expected; // the [Calculation] section after closing
    };
    const Case cases[] = {
        {"never chosen: no key", "", false, false, "[Calculation]\r\nRound=-1\r\nVAT=19\r\n"},
        {"chosen now", "", true, true,
         "[Calculation]\r\nRound=-1\r\nVAT=19\r\nCommercialRounding=1\r\nThousandsSeparators="
         "1\r\n"},
        {"chosen once, now off: the key stays and says so",
         "[Calculation]\r\nCommercialRounding=1\r\nThousandsSeparators=1\r\n", false, false,
         "[Calculation]\r\nCommercialRounding=0\r\nThousandsSeparators=0\r\nRound=-1\r\nVAT="
         "19\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::filesystem::remove(m_path);
        // An empty file string means no file at all, since the file was just removed.
        if (!c.file.empty()) {
            writeBytes(m_path, c.file);
        }
        startAfresh();
        AppSettings settings;
        readAll(settings);
        settings.CommercialRounding = c.commercial;
        settings.ThousandsSeparators = c.thousands;
        ASSERT_TRUE(m_store.write(settings, std::nullopt, m_rate));
        const std::string written = readBytes(m_path);
        const size_t section = written.find("[Calculation]");
        ASSERT_NE(section, std::string::npos);
        // Cuts from [Calculation] to the next '[' (the next section). If none follows, find
        // returns npos, and the length is then large enough for substr to take the rest of the
        // file.
        EXPECT_EQ(written.substr(section, written.find("[", section + 1) - section), c.expected);
    }
}

TEST_F(SettingsStoreTest, SessionDataAndSwitches)
{
    writeBytes(m_path, "[Einstellungen]\r\nnoDLL=1\r\nComCtlWarning=1\r\n");
    // Both switches come from the [Einstellungen] section written just above.
    EXPECT_TRUE(m_store.plugInsSwitchedOff());
    EXPECT_TRUE(m_store.commonControlsWarningWanted());
    m_store.switchOffCommonControlsWarning();
    EXPECT_FALSE(m_store.commonControlsWarningWanted());

    // std::tm counts tm_year from 1900 and tm_mon from zero, so tm_mon 11 shows as 12 in LastDate.
    // Hour, minute and second are written as two digits each.
    std::tm now{};
    now.tm_year = 126;
    now.tm_mon = 11;
    now.tm_mday = 13;
    now.tm_hour = 9;
    now.tm_min = 5;
    now.tm_sec = 7;
    m_store.writeSessionData("2.1", now, RegionalSettings::German());
    std::string written = readBytes(m_path);
    EXPECT_NE(written.find("[Info]\r\nVersion=2.1\r\nProgramm=Fiskalo\r\nLastDate=13.12.2026\r\n"
                           "LastTime=09:05:07\r\n"),
              std::string::npos)
        << written;

    // The user may switch the time off; the version is still written.
    writeBytes(m_path, "[Einstellungen]\r\nDontLogTime=1\r\n");
    m_store.writeSessionData("2.1", now, RegionalSettings::German());
    written = readBytes(m_path);
    EXPECT_NE(written.find("Version=2.1"), std::string::npos);
    EXPECT_EQ(written.find("LastDate"), std::string::npos);
}

TEST_F(SettingsStoreTest, WindowPositionOrMinusOne)
{
    // With no file both coordinates are -1. A file holding only x gives that x, and y stays -1.
    EXPECT_EQ(m_store.windowPosition().x, -1);
    EXPECT_EQ(m_store.windowPosition().y, -1);
    writeBytes(m_path, "[MainWindow]\r\nx=-3\r\n");
    EXPECT_EQ(m_store.windowPosition().x, -3);
    EXPECT_EQ(m_store.windowPosition().y, -1);
}

} // namespace
