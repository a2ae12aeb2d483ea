// The start log and the error log on real files in a temporary program folder.
#include "common/Common.h"
#include "support/FixedClock.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* Stamp = "[24.12.2010, 14:05:09] ";

class LogFilesTest : public ::testing::Test {
protected:
    LogFiles logsIn(const std::string& folder)
    {
        return LogFiles(folder, RegionalSettings::German(),
                        std::make_shared<FixedClock>(2010, 12, 24, 14, 5, 9));
    }

    TemporaryFolder folder;
};

TEST_F(LogFilesTest, StartLogBuildsLinesFromStampedHeadsAndContinuations)
{
    LogFiles logs = logsIn(folder.path());
    logs.StartLog("Weise Hilfe-ID zu... ", 0, 1);
    logs.StartLog("ok", 0, 0);
    logs.StartLog("\r\n", 0, 0);
    logs.StartLog("", 0, 0);
    logs.StartLog("", 0, 1);
    EXPECT_EQ(folder.read("StartLog.txt"),
              std::string(Stamp) + "Weise Hilfe-ID zu... ok\r\n" + Stamp);
}

TEST_F(LogFilesTest, StartLogGrowsAcrossRunsUnlessStartedNew)
{
    logsIn(folder.path()).StartLog("first run\r\n", 0, 0);
    logsIn(folder.path()).StartLog("second run\r\n", 0, 0);
    EXPECT_EQ(folder.read("StartLog.txt"), "first run\r\nsecond run\r\n");

    logsIn(folder.path()).StartLog("fresh\r\n", 1, 0);
    EXPECT_EQ(folder.read("StartLog.txt"), "fresh\r\n");
}

TEST_F(LogFilesTest, StartLogThatCannotBeOpenedReportsEveryEntry)
{
    LogFiles logs = logsIn(folder.file("missing-folder/"));
    int denied = 0;
    logs.setStartLogDenied([&] { ++denied; });
    logs.StartLog("a", 0, 1);
    logs.StartLog("b", 0, 0);
    EXPECT_EQ(denied, 2);
}

TEST_F(LogFilesTest, FirstErrorOfARunReplacesThePreviousRunsLog)
{
    folder.write("ErrorLog.txt", "old run\r\n");
    LogFiles logs = logsIn(folder.path());
    EXPECT_TRUE(logs.ErrorLog("first"));
    EXPECT_TRUE(logs.ErrorLog("second"));
    EXPECT_EQ(folder.read("ErrorLog.txt"), std::string(Stamp) + "first\r\n" + Stamp + "second\r\n");
}

TEST_F(LogFilesTest, ControlCharactersFromOutsideNeverStartALineOfTheirOwn)
{
    LogFiles logs = logsIn(folder.path());
    const std::string forged =
        "PlugIn nicht geladen: /p/A\r\n[24.12.2010, 14:05:09] x\tB\x7F\x1B.DLL";
    EXPECT_TRUE(logs.ErrorLog(forged));
    EXPECT_EQ(folder.read("ErrorLog.txt"),
              std::string(Stamp) +
                  "PlugIn nicht geladen: /p/A  [24.12.2010, 14:05:09] x B  .DLL\r\n");
    // The start log keeps its own line ends; a lone CR or LF, a tab or ESC becomes a blank.
    logs.StartLog("Programmverzeichnis ist: /p/a\nb\rc\x1B/\r\n", 0, 1);
    logs.StartLog("NICHT OK!!!\r\nBenutzerhinweis erfolgt... ", 0, 0);
    EXPECT_EQ(folder.read("StartLog.txt"), std::string(Stamp) +
                                               "Programmverzeichnis ist: /p/a b c /\r\n"
                                               "NICHT OK!!!\r\nBenutzerhinweis erfolgt... ");
    EXPECT_EQ(withoutControlCharacters("/p/Ä\r\n\x01.DLL"), "/p/Ä   .DLL");
}

TEST_F(LogFilesTest, ErrorLogIsCreatedWhenMissingAndKeepsEveryEntry)
{
    LogFiles logs = logsIn(folder.path());
    EXPECT_TRUE(logs.ErrorLog(""));
    EXPECT_TRUE(logs.ErrorLog("next"));
    EXPECT_EQ(folder.read("ErrorLog.txt"), std::string(Stamp) + "\r\n" + Stamp + "next\r\n");
}

// The permission bits mark a log read-only for root as well: the start log reports every
// entry it cannot write, the error log drops its entry; neither file changes.
TEST_F(LogFilesTest, ReadOnlyMarksAreKeptWhoeverRuns)
{
    folder.write("StartLog.txt", "old start\r\n");
    folder.write("ErrorLog.txt", "old errors\r\n");
    std::filesystem::permissions(folder.file("StartLog.txt"), std::filesystem::perms::owner_read);
    std::filesystem::permissions(folder.file("ErrorLog.txt"), std::filesystem::perms::owner_read);
    LogFiles logs = logsIn(folder.path());
    int denied = 0;
    logs.setStartLogDenied([&] { ++denied; });
    logs.StartLog("a", 0, 1);
    logs.StartLog("b", 1, 0);
    EXPECT_FALSE(logs.ErrorLog("lost"));
    EXPECT_EQ(denied, 2);
    EXPECT_EQ(folder.read("StartLog.txt"), "old start\r\n");
    EXPECT_EQ(folder.read("ErrorLog.txt"), "old errors\r\n");

    TemporaryFolder locked;
    std::filesystem::permissions(locked.path(), std::filesystem::perms::owner_read |
                                                    std::filesystem::perms::owner_exec);
    LogFiles lockedLogs = logsIn(locked.path());
    lockedLogs.setStartLogDenied([&] { ++denied; });
    lockedLogs.StartLog("a", 0, 1);
    EXPECT_FALSE(lockedLogs.ErrorLog("lost"));
    EXPECT_EQ(denied, 3);
    EXPECT_FALSE(locked.exists("StartLog.txt"));
    EXPECT_FALSE(locked.exists("ErrorLog.txt"));
}

TEST_F(LogFilesTest, ErrorLogThatCannotBeOpenedAnswersFalseAndClearsTheFreshFlag)
{
    folder.write("ErrorLog.txt", "old run\r\n");
    LogFiles logs = logsIn(folder.path());
    std::filesystem::rename(folder.file("ErrorLog.txt"), folder.file("moved.txt"));
    std::filesystem::create_directory(folder.file("ErrorLog.txt")); // a folder cannot be opened
    EXPECT_FALSE(logs.ErrorLog("lost"));
    std::filesystem::remove(folder.file("ErrorLog.txt"));
    std::filesystem::rename(folder.file("moved.txt"), folder.file("ErrorLog.txt"));
    EXPECT_TRUE(logs.ErrorLog("kept"));
    EXPECT_EQ(folder.read("ErrorLog.txt"), std::string("old run\r\n") + Stamp + "kept\r\n");
}

TEST_F(LogFilesTest, LongEntriesAreCutToTheEntrySizeWithoutSplittingACharacter)
{
    LogFiles logs = logsIn(folder.path());
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += "ä";
    }
    logs.StartLog(text, 0, 1);
    logs.ErrorLog(text);

    const std::string startLog = folder.read("StartLog.txt");
    EXPECT_EQ(startLog.size(), std::string(Stamp).size() + (4003 - 23) * 2);
    EXPECT_TRUE(startLog.ends_with("ä"));

    const std::string errorLog = folder.read("ErrorLog.txt");
    EXPECT_TRUE(errorLog.ends_with("ä\r\n"));
    EXPECT_EQ(errorLog.size(), std::string(Stamp).size() + (4003 - 23 - 2) * 2 + 2);
}

TEST_F(LogFilesTest, ConcurrentWritersNeverInterleaveTheirEntries)
{
    constexpr int EntriesPerWriter = 200;
    const auto writer = [&](char letter) {
        LogFiles logs = logsIn(folder.path());
        for (int i = 0; i < EntriesPerWriter; ++i) {
            logs.StartLog(std::string(3000, letter) + "\r\n", 0, 0);
        }
    };
    std::thread first(writer, 'a');
    std::thread second(writer, 'b');
    first.join();
    second.join();

    const std::string content = folder.read("StartLog.txt");
    ASSERT_EQ(content.size(), 2u * EntriesPerWriter * 3002);
    for (size_t line = 0; line < content.size(); line += 3002) {
        const char letter = content[line];
        ASSERT_EQ(content.substr(line, 3000), std::string(3000, letter)) << "line at " << line;
        ASSERT_EQ(content.substr(line + 3000, 2), "\r\n");
    }
}

// What lies at a log's name that is not a regular file is left alone, and nothing waits on
// it: a link would let the program empty or grow whatever it points at, a pipe would hang.
TEST_F(LogFilesTest, OnlyARegularFileOfTheNameIsALog)
{
    TemporaryFolder elsewhere;
    elsewhere.write("precious.txt", "keep me\n");
    ASSERT_EQ(
        ::symlink(elsewhere.file("precious.txt").c_str(), folder.file("ErrorLog.txt").c_str()), 0);
    ASSERT_EQ(::mkfifo(folder.file("StartLog.txt").c_str(), 0644), 0);

    LogFiles logs = logsIn(folder.path());
    int denied = 0;
    logs.setStartLogDenied([&] { ++denied; });
    EXPECT_FALSE(logs.ErrorLog("Fehler"));
    logs.StartLog("Start", 1, 1);

    EXPECT_EQ(elsewhere.read("precious.txt"), "keep me\n");
    struct stat info {};
    ASSERT_EQ(::lstat(folder.file("ErrorLog.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(::lstat(folder.file("StartLog.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(denied, 1);
}

// Another process that holds a log's lock for good costs that entry, not the program.
TEST_F(LogFilesTest, ALockHeldForGoodCostsTheEntryOnly)
{
    folder.write("ErrorLog.txt", "");
    const int holder = ::open(folder.file("ErrorLog.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // A separate open file description: flock() conflicts with it as with another process.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    LogFiles logs = logsIn(folder.path());

    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(logs.ErrorLog("wartet nicht"));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(1500)); // it did try for a while
    EXPECT_EQ(folder.read("ErrorLog.txt"), "");

    ::close(holder);
    EXPECT_TRUE(logs.ErrorLog("danach"));
    EXPECT_EQ(folder.read("ErrorLog.txt"), std::string(Stamp) + "danach\r\n");
}

// Without a known folder nothing is written at all, least of all into the current one.
TEST_F(LogFilesTest, NoFolderWritesNothing)
{
    const std::string before = std::filesystem::current_path().string();
    std::filesystem::current_path(folder.path());
    LogFiles logs = logsIn("");
    int denied = 0;
    logs.setStartLogDenied([&] { ++denied; });
    logs.StartLog("Start", 0, 1);
    EXPECT_FALSE(logs.ErrorLog("Fehler"));
    std::filesystem::current_path(before);
    EXPECT_EQ(denied, 1);
    EXPECT_FALSE(folder.exists("StartLog.txt"));
    EXPECT_FALSE(folder.exists("ErrorLog.txt"));
}

} // namespace
