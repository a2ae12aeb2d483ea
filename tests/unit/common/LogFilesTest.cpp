// The start log and the error log on real files in a temporary program folder.
#include "common/Common.h"
#include "platform/BoundedLock.h"
#include "support/FixedClock.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* Stamp = "[24.12.2010, 14:05:09] ";

class LogFilesTest : public ::testing::Test {
protected:
    LogFilesTest() { forgetLockWaits(); } // each test is a run of its own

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

// Viewers and editors also break lines at NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR: each
// becomes one blank in both logs; the same bytes inside other characters stay.
TEST_F(LogFilesTest, UnicodeLineBreaksInAFileNameStayInTheirLine)
{
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"/p/A\xC2\x85"
         "B.DLL",
         "/p/A B.DLL"},
        {"/p/A\xE2\x80\xA8"
         "B.DLL",
         "/p/A B.DLL"},
        {"/p/A\xE2\x80\xA9"
         "B.DLL",
         "/p/A B.DLL"},
        {"/p/\xE2\x80\xA8\xE2\x80\xA9\xC2\x85", "/p/   "},
        {"/p/\xE2\x80\xA6 \xC2\xA0 \xE2\x80\x8B", "/p/\xE2\x80\xA6 \xC2\xA0 \xE2\x80\x8B"},
        {"/p/\x85\xA8", "/p/\x85\xA8"}, // no UTF-8: nothing a viewer reads as a break
    };
    LogFiles logs = logsIn(folder.path());
    std::string expected;
    for (const auto& name : cases) {
        EXPECT_EQ(withoutControlCharacters(name.in), name.out);
        ASSERT_TRUE(logs.ErrorLog("PlugIn nicht geladen: " + name.in));
        expected += std::string(Stamp) + "PlugIn nicht geladen: " + name.out + "\r\n";
    }
    EXPECT_EQ(folder.read("ErrorLog.txt"), expected);
    logs.StartLog("Programmverzeichnis ist: /p/a\xE2\x80\xA8"
                  "b/\r\n",
                  0, 0);
    EXPECT_EQ(folder.read("StartLog.txt"), "Programmverzeichnis ist: /p/a b/\r\n");
}

// New logs are readable and lockable by their user only, whatever the umask.
TEST_F(LogFilesTest, NewLogsAreTheUsersAlone)
{
    const mode_t previous = ::umask(0);
    LogFiles logs = logsIn(folder.path());
    logs.StartLog("Start\r\n", 0, 0);
    const bool written = logs.ErrorLog("Fehler");
    ::umask(previous);
    ASSERT_TRUE(written);
    for (const char* name : {"StartLog.txt", "ErrorLog.txt"}) {
        struct stat info {};
        ASSERT_EQ(::stat(folder.file(name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_mode & 07777, 0600u) << name;
    }
}

// A disk that fills during an entry: the entry is taken back, the log keeps whole lines.
TEST_F(LogFilesTest, AnEntryThatDoesNotFitIsNotWrittenInPart)
{
    LogFiles logs = logsIn(folder.path());
    ASSERT_TRUE(logs.ErrorLog("vorher"));
    const std::string before = folder.read("ErrorLog.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The file size limit fails the write as a full disk does, part way through.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{before.size() + 10, before.size() + 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        logs.ErrorLog(std::string(200, 'x'));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(folder.read("ErrorLog.txt"), before);
    ASSERT_TRUE(logs.ErrorLog("nachher"));
    EXPECT_EQ(folder.read("ErrorLog.txt"), before + Stamp + "nachher\r\n");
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

// Another process that holds a log's lock for good costs the run one wait, not the entry:
// after the wait the entry is written without the lock, and the log says so once.
TEST_F(LogFilesTest, ALockHeldForGoodCostsOneWaitAndNoEntry)
{
    forgetLockWaits();
    folder.write("ErrorLog.txt", "");
    const int holder = ::open(folder.file("ErrorLog.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    // A separate open file description: flock() conflicts with it as with another process.
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    LogFiles logs = logsIn(folder.path());

    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(logs.ErrorLog("wartet nicht"));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(1500)); // it did try for a while
    const std::string notice = std::string(Stamp) + "Die Sperre von " +
                               folder.file("ErrorLog.txt") +
                               " hält ein anderes Programm; Fiskalo schreibt in diesem Lauf "
                               "ohne Sperre weiter.\r\n";
    EXPECT_EQ(folder.read("ErrorLog.txt"), std::string(Stamp) + "wartet nicht\r\n" + notice);

    ::close(holder);
    EXPECT_TRUE(logs.ErrorLog("danach"));
    EXPECT_EQ(folder.read("ErrorLog.txt"),
              std::string(Stamp) + "wartet nicht\r\n" + notice + Stamp + "danach\r\n");
    forgetLockWaits();
}

// Both logs locked by another user: the first entry spends the run's one wait, every later
// entry of either log is written at once, and no entry is refused.
TEST_F(LogFilesTest, OneWaitServesAllLocksOfTheRun)
{
    forgetLockWaits();
    folder.write("ErrorLog.txt", "");
    folder.write("StartLog.txt", "");
    std::vector<int> holders;
    for (const char* name : {"ErrorLog.txt", "StartLog.txt"}) {
        holders.push_back(::open(folder.file(name).c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(holders.back(), 0);
        ASSERT_EQ(::flock(holders.back(), LOCK_EX | LOCK_NB), 0);
    }
    LogFiles logs = logsIn(folder.path());
    int denied = 0;
    logs.setStartLogDenied([&] { ++denied; });
    std::string startLog;
    for (int entry = 0; entry < 27; ++entry) {
        logs.StartLog("Schritt " + std::to_string(entry) + "\r\n", 0, 0);
        startLog += "Schritt " + std::to_string(entry) + "\r\n";
    }
    EXPECT_TRUE(logs.ErrorLog("Fehler"));
    EXPECT_EQ(denied, 0);
    EXPECT_EQ(folder.read("StartLog.txt"), startLog);
    const std::string errors = folder.read("ErrorLog.txt");
    EXPECT_EQ(errors, std::string(Stamp) + "Die Sperre von " + folder.file("StartLog.txt") +
                          " hält ein anderes Programm; Fiskalo schreibt in diesem Lauf ohne "
                          "Sperre weiter.\r\n" +
                          Stamp + "Fehler\r\n");
    for (const int holder : holders) {
        ::close(holder);
    }
    forgetLockWaits();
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
