// Writing the profile file: where lines go, what stays untouched, and writes that cannot happen.
#include "TempFolder.h"
#include "config/AppSettings.h"
#include "config/ConfigKeys.h"
#include "config/ProfileFile.h"
#include "config/StoredSettings.h"
#include "platform/BoundedLock.h"
#include "platform/FileReplacement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <ostream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using ::testing::ElementsAre;

class ProfileWriteTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        m_path = pathOf("kelta.ini");
        forgetLockWaits(); // each test is a run of its own: a wait spent before is not
    }

    std::string m_path;
};

// The writes of a first start and close, in the program's order.
void writeFirstRun(const std::string& path)
{
    namespace K = ConfigKeys;
    writeProfileString(path, K::Info, K::Version, "2.1");
    writeProfileString(path, K::Info, K::Programm, K::ProgrammValue);
    writeProfileString(path, K::Info, K::LastDate, "24.12.2010");
    writeProfileString(path, K::Info, K::LastTime, "14:05:09");
    writeProfileInt(path, K::MainWindow, K::x, 328);
    writeProfileInt(path, K::MainWindow, K::y, 224);
    writeProfileInt(path, K::Calculation, K::Round, -1);
    writeProfileString(path, K::Common, K::HighlightChanges, "255");
    writeProfileBool(path, K::Common, K::KeepVAT, true);
    writeProfileString(path, K::Calculation, K::VAT, "19");
    writeProfileBool(path, K::Common, K::Foreground, false);
    writeProfileBool(path, K::Common, K::MinimizeToTray, false);
}

constexpr const char* FirstRunFile = "[Info]\r\n"
                                     "Version=2.1\r\n"
                                     "Programm=Fiskalo\r\n"
                                     "LastDate=24.12.2010\r\n"
                                     "LastTime=14:05:09\r\n"
                                     "[MainWindow]\r\n"
                                     "x=328\r\n"
                                     "y=224\r\n"
                                     "[Calculation]\r\n"
                                     "Round=-1\r\n"
                                     "VAT=19\r\n"
                                     "[Common]\r\n"
                                     "HighlightChanges=255\r\n"
                                     "KeepVAT=1\r\n"
                                     "Foreground=0\r\n"
                                     "MinimizeToTray=0\r\n";

TEST_F(ProfileWriteTest, FirstRunInEmptyFolderGivesTheExampleFile)
{
    writeFirstRun(m_path);
    EXPECT_EQ(readBytes(m_path), FirstRunFile);
    EXPECT_THAT(folderEntries(), ElementsAre("kelta.ini")); // no temporary file left

    writeFirstRun(m_path); // the second run replaces every value in place
    EXPECT_EQ(readBytes(m_path), FirstRunFile);
}

TEST_F(ProfileWriteTest, WrittenSettingsReadBackIntoTheRecord)
{
    writeFirstRun(m_path);
    AppSettings settings;
    settings.Foreground = true;
    settings.MinimizeToTray = true;
    for (const SettingsTable::Row& row : SettingsTable::Rows) {
        readStored(m_path, row, settings, ',');
    }
    EXPECT_EQ(settings.Round, -1);
    EXPECT_EQ(settings.HighlightChanges, "255");
    EXPECT_TRUE(settings.KeepVAT);
    EXPECT_FALSE(settings.Foreground);
    EXPECT_FALSE(settings.MinimizeToTray);
}

struct PlacementCase {
    const char* title;
    std::string before;
    std::string section;
    std::string key;
    std::string value;
    std::string after;
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& placement)
{
    return out << placement.title;
}

class ProfileWritePlacementTest : public ProfileWriteTest,
                                  public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(ProfileWritePlacementTest, ChangesOnlyTheOneLine)
{
    const PlacementCase& c = GetParam();
    writeBytes(m_path, c.before);
    EXPECT_TRUE(writeProfileString(m_path, c.section, c.key, c.value));
    EXPECT_EQ(readBytes(m_path), c.after);
}

// Comments, foreign sections, blank and odd lines, LF-only lines and Windows-1252 bytes.
const std::string Mixed = "; Einstellungen von Fiskalo\r\n"
                          "[Common]\r\n"
                          "KeepVAT=1\n"
                          "  odd line without equals\r\n"
                          "Name=M\xFCller\r\n"
                          "\r\n"
                          "; about the plug-in\r\n"
                          "\r\n"
                          "[PlugIn Kasse]\r\n"
                          "Pfad = C:\\Kasse\\ \r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWritePlacementTest,
    ::testing::Values(
        PlacementCase{"replace in place keeps the line's own break", Mixed, "common", "KEEPVAT",
                      "0",
                      "; Einstellungen von Fiskalo\r\n[Common]\r\nKEEPVAT=0\n"
                      "  odd line without equals\r\nName=M\xFCller\r\n\r\n; about the plug-in\r\n"
                      "\r\n[PlugIn Kasse]\r\nPfad = C:\\Kasse\\ \r\n"},
        PlacementCase{"new key after the section's last key, before blanks and comments", Mixed,
                      "Common", "Foreground", "0",
                      "; Einstellungen von Fiskalo\r\n[Common]\r\nKeepVAT=1\n"
                      "  odd line without equals\r\nName=M\xFCller\r\nForeground=0\r\n\r\n"
                      "; about the plug-in\r\n\r\n[PlugIn Kasse]\r\nPfad = C:\\Kasse\\ \r\n"},
        PlacementCase{"new section at the end", Mixed, "Calculation", "VAT", "7,5",
                      Mixed + "[Calculation]\r\nVAT=7,5\r\n"},
        PlacementCase{"new section after a last line without a break", "[A]\r\nk=1", "B", "j", "2",
                      "[A]\r\nk=1\r\n[B]\r\nj=2\r\n"},
        PlacementCase{"new key after a last line without a break", "[A]\r\nk=1", "A", "j", "2",
                      "[A]\r\nk=1\r\nj=2\r\n"},
        PlacementCase{"new key into a section without keys", "[A]\r\n[B]\r\nk=1\r\n", "A", "j", "2",
                      "[A]\r\nj=2\r\n[B]\r\nk=1\r\n"},
        PlacementCase{"first of duplicated sections and keys",
                      "[A]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n", "A", "k", "9",
                      "[A]\r\nk=9\r\nk=2\r\n[a]\r\nk=3\r\n"},
        PlacementCase{"key missing in the first of two sections goes there",
                      "[A]\r\nk=1\r\n[A]\r\nj=3\r\n", "A", "j", "4",
                      "[A]\r\nk=1\r\nj=4\r\n[A]\r\nj=3\r\n"},
        PlacementCase{"byte-order mark and untouched lines kept", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "A",
                      "k", "2", "\xEF\xBB\xBF[A]\r\nk=2\r\n"},
        PlacementCase{"umlauts written as UTF-8 beside Windows-1252 lines", "[A]\r\nalt=\xE4\r\n",
                      "A", "neu", "ä", "[A]\r\nalt=\xE4\r\nneu=\xC3\xA4\r\n"},
        PlacementCase{"empty value", "[Calculation]\r\nVAT=19\r\n", "Calculation", "VAT", "",
                      "[Calculation]\r\nVAT=\r\n"},
        PlacementCase{"blanks around names are dropped", "", " Common ", " KeepVAT\t", "1",
                      "[Common]\r\nKeepVAT=1\r\n"}));

TEST_F(ProfileWriteTest, MixedFileReadsBackAfterRewrite)
{
    writeBytes(m_path, Mixed);
    ASSERT_TRUE(writeProfileString(m_path, "Common", "Stadt", "Köln"));
    EXPECT_EQ(readProfileString(m_path, "Common", "Name", "", 99), "Müller");
    EXPECT_EQ(readProfileString(m_path, "Common", "Stadt", "", 99), "Köln");
    EXPECT_EQ(readProfileString(m_path, "PlugIn Kasse", "Pfad", "", 99), "C:\\Kasse\\");
}

// A value must never be able to add lines, sections or keys of its own.
TEST_F(ProfileWriteTest, LineBreaksInValueCannotAddLines)
{
    ASSERT_TRUE(writeProfileString(m_path, "Calculation", "VAT", "7\r\n[Evil]\nx=1"));
    EXPECT_EQ(readBytes(m_path), "[Calculation]\r\nVAT=7  [Evil] x=1\r\n");
    EXPECT_EQ(readProfileInt(m_path, "Evil", "x", -1), -1);
}

TEST_F(ProfileWriteTest, NamesThatWouldNotReadBackAreRefused)
{
    writeBytes(m_path, "[A]\r\nk=1\r\n");
    EXPECT_FALSE(writeProfileString(m_path, "A", "a=b", "1"));
    EXPECT_FALSE(writeProfileString(m_path, "A", "", "1"));
    EXPECT_FALSE(writeProfileString(m_path, "A", ";k", "1"));
    EXPECT_FALSE(writeProfileString(m_path, "A]", "k", "1"));
    EXPECT_FALSE(writeProfileString(m_path, "A\r\n[B", "k", "1"));
    EXPECT_FALSE(writeProfileString(m_path, "A", "schl\xFCssel", "1")); // not UTF-8
    EXPECT_FALSE(writeProfileString(m_path,
                                    "Gr\xF6\xDF"
                                    "e",
                                    "k", "1"));
    EXPECT_EQ(readBytes(m_path), "[A]\r\nk=1\r\n");
}

// A value that is not UTF-8 would make its whole line, key included, read as Windows-1252.
TEST_F(ProfileWriteTest, ValueThatIsNotUtf8IsWrittenAsUtf8)
{
    writeBytes(m_path, "[Gr\xF6\xDF"
                       "e]\r\nSchl\xFCssel=alt\r\n");
    ASSERT_TRUE(writeProfileString(m_path, "Größe", "schlüssel", "ma\xDF"));
    EXPECT_EQ(readBytes(m_path), "[Gr\xF6\xDF"
                                 "e]\r\nschlüssel=maß\r\n");
    EXPECT_EQ(readProfileString(m_path, "Größe", "Schlüssel", "", 99), "maß");
}

TEST_F(ProfileWriteTest, KeepsModeOfExistingFile)
{
    writeBytes(m_path, "[A]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(m_path.c_str(), 0640), 0);
    ASSERT_TRUE(writeProfileString(m_path, "A", "k", "2"));
    struct stat info {};
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(ProfileWriteTest, NewFileFollowsTheUmask)
{
    const mode_t previous = ::umask(022);
    const bool written = writeProfileString(m_path, "A", "k", "1");
    ::umask(previous);
    ASSERT_TRUE(written);
    struct stat info {};
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(ProfileWriteTest, SymbolicLinkStaysALink)
{
    const std::string target = pathOf("real.ini");
    writeBytes(target, "[A]\r\nk=1\r\n");
    ASSERT_EQ(::symlink(target.c_str(), m_path.c_str()), 0);
    ASSERT_TRUE(writeProfileString(m_path, "A", "k", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(m_path));
    EXPECT_EQ(readBytes(target), "[A]\r\nk=2\r\n");
}

// A link is followed only to a regular file: a pipe behind it would hang the program.
TEST_F(ProfileWriteTest, LinkToAPipeIsLeftAlone)
{
    const std::string pipe = pathOf("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    ASSERT_EQ(::symlink(pipe.c_str(), m_path.c_str()), 0);
    EXPECT_FALSE(writeProfileString(m_path, "A", "k", "1"));
    EXPECT_EQ(readProfileString(m_path, "A", "k", "none", 100), "none");
    struct stat info {};
    ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(m_path));
}

// What stands in place of kelta.ini is named, not taken for a missing folder.
TEST_F(ProfileWriteTest, SomethingOtherThanAFileIsNamedInTheFailure)
{
    const struct {
        std::function<void(const std::string&)> make;
        std::string reason;
    } cases[] = {
        {[](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         "An Stelle der Datei steht eine benannte Pipe."},
        {[](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); },
         "An Stelle der Datei steht ein Ordner."},
        {[](const std::string& path) {
             writeBytes(path, "[A]\r\nk=1\r\n");
             std::filesystem::resize_file(path, MaxProfileFileBytes + 1);
         },
         "Die Datei ist größer als 16 MB und wird nicht gelesen."},
    };
    for (const auto& planted : cases) {
        std::filesystem::remove_all(m_path);
        planted.make(m_path);
        ProfileUpdate update(m_path);
        update.set("A", "k", "2");
        EXPECT_FALSE(update.commit()) << planted.reason;
        EXPECT_EQ(update.failure(), planted.reason);
    }
}

// Root started with a user's HOME: neither that user's link nor a link to another user's
// file is written through; the file behind stays as it was.
TEST_F(ProfileWriteTest, LinksOfOrToAnotherUserAreNotWrittenThrough)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "handing a file to another user needs root (CI runs as root)";
    }
    constexpr uid_t OtherUser = 12345;
    const std::string target = pathOf("system.conf");
    writeBytes(target, "[A]\r\nk=1\r\n");

    ASSERT_EQ(::symlink(target.c_str(), m_path.c_str()), 0);
    ASSERT_EQ(::lchown(m_path.c_str(), OtherUser, OtherUser), 0);
    ProfileUpdate theirLink(m_path);
    theirLink.set("Info", "Version", "2.1");
    EXPECT_FALSE(theirLink.commit());
    EXPECT_EQ(theirLink.failure(), "Die Datei ist eine Verknüpfung eines anderen Benutzers.");
    EXPECT_EQ(readBytes(target), "[A]\r\nk=1\r\n");

    ASSERT_EQ(::lchown(m_path.c_str(), 0, 0), 0);
    ASSERT_EQ(::chown(target.c_str(), OtherUser, OtherUser), 0);
    ProfileUpdate toTheirFile(m_path);
    toTheirFile.set("Info", "Version", "2.1");
    EXPECT_FALSE(toTheirFile.commit());
    EXPECT_EQ(toTheirFile.failure(), "Die Verknüpfung führt zur Datei eines anderen Benutzers.");
    EXPECT_EQ(readBytes(target), "[A]\r\nk=1\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(m_path));
}

// The temporary file beside the target fits even when the target's name takes all the room
// a name has.
TEST_F(ProfileWriteTest, TheLongestNamesAreReplacedToo)
{
    for (const std::size_t length : {244u, 255u}) {
        const std::string target = pathOf(std::string(length - 4, 'n') + ".csv");
        ASSERT_TRUE(replaceFile(target, "a;b\r\n", nullptr)) << length;
        EXPECT_EQ(readBytes(target), "a;b\r\n");
        ASSERT_TRUE(replaceFile(target, "c;d\r\n", nullptr)) << length;
        EXPECT_EQ(readBytes(target), "c;d\r\n");
    }
    // Nothing is left behind but the two files.
    EXPECT_EQ(folderEntries().size(), 2u);
}

TEST_F(ProfileWriteTest, MissingFolderIsNotCreated)
{
    const std::string path = pathOf("missing/kelta.ini");
    EXPECT_FALSE(writeProfileString(path, "A", "k", "1"));
    EXPECT_TRUE(folderEntries().empty());
}

TEST_F(ProfileWriteTest, FolderInPlaceOfTheFileStaysAsItIs)
{
    ASSERT_EQ(::mkdir(m_path.c_str(), 0755), 0);
    EXPECT_FALSE(writeProfileString(m_path, "A", "k", "1"));
    EXPECT_TRUE(std::filesystem::is_directory(m_path));
    EXPECT_TRUE(std::filesystem::is_empty(m_path));
    EXPECT_THAT(folderEntries(), ElementsAre("kelta.ini"));
}

// Rewriting a file we refused to read would throw its content away.
TEST_F(ProfileWriteTest, OversizedFileIsNotRewritten)
{
    writeBytes(m_path, "[A]\r\nk=1\r\n");
    std::filesystem::resize_file(m_path, MaxProfileFileBytes + 1);
    EXPECT_FALSE(writeProfileString(m_path, "A", "k", "2"));
    EXPECT_EQ(std::filesystem::file_size(m_path), MaxProfileFileBytes + 1);
    std::string start(10, '\0');
    const int fd = ::open(m_path.c_str(), O_RDONLY);
    ASSERT_EQ(::pread(fd, start.data(), start.size(), 0), 10);
    ::close(fd);
    EXPECT_EQ(start, "[A]\r\nk=1\r\n");
    EXPECT_THAT(folderEntries(), ElementsAre("kelta.ini"));
}

// A disk that fills up mid-write (simulated by a file size limit, which binds root as well):
// the old file stays whole and the temporary file is removed.
TEST_F(ProfileWriteTest, FailedWriteLeavesOldFileAndNoTemporary)
{
    const std::string original = "[A]\r\nk=1\r\n; " + std::string(200, 'x') + "\r\n";
    writeBytes(m_path, original);

    rlimit previousLimit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit smallLimit = previousLimit;
    smallLimit.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &smallLimit), 0);
    const bool written = writeProfileString(m_path, "A", "k", "2");
    ::setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(m_path), original);
    EXPECT_THAT(folderEntries(), ElementsAre("kelta.ini"));
}

// The permission bits are the user's read-only mark and hold for root as well, so these run
// the same whoever runs the tests.
struct ReadOnlyCase {
    const char* name;
    bool fileExists;
    mode_t fileMode;
    mode_t folderMode;
};

void PrintTo(const ReadOnlyCase& mark, std::ostream* out)
{
    *out << mark.name;
}

class ProfileReadOnlyTest : public ProfileWriteTest,
                            public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ProfileReadOnlyTest, NothingIsWrittenAndNothingReported)
{
    const ReadOnlyCase& mark = GetParam();
    const std::string original = "[A]\r\nk=1\r\n";
    if (mark.fileExists) {
        writeBytes(m_path, original);
        ASSERT_EQ(::chmod(m_path.c_str(), mark.fileMode), 0);
    }
    ASSERT_EQ(::chmod(m_folder.c_str(), mark.folderMode), 0);
    const bool written =
        writeProfileString(m_path, "A", "k", "2") || writeProfileString(m_path, "B", "new", "3");
    ::chmod(m_folder.c_str(), 0755);

    EXPECT_FALSE(written);
    if (mark.fileExists) {
        EXPECT_EQ(readBytes(m_path), original);
        struct stat info {};
        ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mark.fileMode);
        EXPECT_THAT(folderEntries(), ElementsAre("kelta.ini"));
    } else {
        EXPECT_TRUE(folderEntries().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Marks, ProfileReadOnlyTest,
                         ::testing::Values(ReadOnlyCase{"File0444", true, 0444, 0755},
                                           ReadOnlyCase{"File0400", true, 0400, 0755},
                                           ReadOnlyCase{"File0000", true, 0000, 0755},
                                           ReadOnlyCase{"FolderWithFile", true, 0644, 0555},
                                           ReadOnlyCase{"FolderWithoutFile", false, 0, 0555}),
                         [](const auto& info) { return std::string(info.param.name); });

// Any write bit, not only the owner's, makes the file writable for its owner: the mark is
// the absence of all of them.
TEST_F(ProfileWriteTest, GroupWritableFileIsNotMarkedReadOnly)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root may write a file whose owner bits forbid it";
    }
    writeBytes(m_path, "[A]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(m_path.c_str(), 0464), 0);
    EXPECT_TRUE(writeProfileString(m_path, "A", "k", "2"));
    EXPECT_EQ(readBytes(m_path), "[A]\r\nk=2\r\n");
}

// Runs the writer in a child process and in this one at the same time.
template <typename Writer> void inTwoProcesses(const Writer& write)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        write("child");
        ::_exit(0);
    }
    write("parent");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

const std::vector<std::string> SeriesKeys = {"x",       "y",   "Round",      "HighlightChanges",
                                             "KeepVAT", "VAT", "Foreground", "MinimizeToTray"};

// Two programs closing at once: the file holds one program's series, never a mix.
TEST_F(ProfileWriteTest, SeriesLandsAsOneVersion)
{
    for (int round = 0; round < 20; ++round) {
        inTwoProcesses([&](const std::string& value) {
            ProfileUpdate update(m_path);
            for (const std::string& key : SeriesKeys) {
                update.set("Common", key, value);
            }
            update.commit();
        });
        const std::string first = readProfileString(m_path, "Common", SeriesKeys.front(), "", 100);
        for (const std::string& key : SeriesKeys) {
            EXPECT_EQ(readProfileString(m_path, "Common", key, "", 100), first) << key;
        }
    }
    EXPECT_THAT(folderEntries(), ElementsAre("kelta.ini"));
}

// Anyone who may read the folder can hold its lock; the write goes on without it after a
// short wait, and the file is still replaced whole.
TEST_F(ProfileWriteTest, ALockHeldForGoodDoesNotStopTheWrite)
{
    writeBytes(m_path, "[A]\r\nk=1\r\n");
    const int holder = ::open(pathOf("").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(writeProfileString(m_path, "A", "k", "2"));
    ::close(holder);
    EXPECT_EQ(readBytes(m_path), "[A]\r\nk=2\r\n");
}

// A lock that someone keeps costs the run one wait: after it has run out once, later writes
// go on at once, as a write does after the wait.
TEST_F(ProfileWriteTest, AfterOneWaitRanOutTheLockIsNotWaitedForAgain)
{
    const std::string folder = pathOf("");
    const int holder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int writer = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    const std::string key = folder + "lock-under-test";
    EXPECT_FALSE(lockExclusiveWaitingOnce(writer, key, std::chrono::milliseconds(50)));
    // Had it waited again, this would take an hour: the generous limit below would fail.
    auto second = std::async(std::launch::async, [&] {
        return lockExclusiveWaitingOnce(writer, key, std::chrono::hours(1));
    });
    ASSERT_EQ(second.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_FALSE(second.get());
    // Once the holder lets go, the lock is taken again.
    ::close(holder);
    EXPECT_TRUE(lockExclusiveWaitingOnce(writer, key, std::chrono::hours(1)));
    ::close(writer);
}

// Writes of different keys from two programs at once: none is lost.
TEST_F(ProfileWriteTest, WritesFromTwoProgramsAreNotLost)
{
    inTwoProcesses([&](const std::string& program) {
        for (const std::string& key : SeriesKeys) {
            writeProfileString(m_path, program, key, key);
        }
    });
    for (const char* program : {"child", "parent"}) {
        for (const std::string& key : SeriesKeys) {
            EXPECT_EQ(readProfileString(m_path, program, key, "", 100), key) << program;
        }
    }
}

// A series gives the same file as its writes one by one, skipping names that cannot be kept.
TEST_F(ProfileWriteTest, SeriesWritesLikeSingleWrites)
{
    namespace K = ConfigKeys;
    ProfileUpdate update(m_path);
    update.set(K::Info, K::Version, "2.1");
    update.set(K::Info, K::Programm, K::ProgrammValue);
    update.set(K::Info, K::LastDate, "24.12.2010");
    update.set(K::Info, K::LastTime, "14:05:09");
    update.set(K::Info, "bad=name", "x");
    update.setInt(K::MainWindow, K::x, 328);
    update.setInt(K::MainWindow, K::y, 224);
    update.setInt(K::Calculation, K::Round, -1);
    update.set(K::Common, K::HighlightChanges, "255");
    update.setBool(K::Common, K::KeepVAT, true);
    update.set(K::Calculation, K::VAT, "19");
    update.setBool(K::Common, K::Foreground, false);
    update.setBool(K::Common, K::MinimizeToTray, false);
    EXPECT_TRUE(update.commit());
    EXPECT_EQ(readBytes(m_path), FirstRunFile);
    EXPECT_FALSE(update.commit()); // nothing left to write
}

} // namespace
