// Where kelta.ini and the logs go: beside the program when it may be written, otherwise in
// the user's data folder. Read-only is the absence of write bits, so this runs as root too.
#include "platform/DataFolder.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class DataFolderTest : public testing::Test {
protected:
    DataFolderTest()
    {
        fs::create_directories(program);
        variables["HOME"] = (fs::path(root.path()) / "home").string();
    }

    std::string choose(const std::string& packageFolder = "/nonexistent/package/",
                       std::string* refusal = nullptr)
    {
        return chooseDataFolder(
            program,
            [this](const char* name) -> const char* {
                const auto found = variables.find(name);
                return found == variables.end() ? nullptr : found->second.c_str();
            },
            packageFolder, refusal);
    }

public:
    void lockProgramFolder()
    {
        fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
    }

    TemporaryFolder root;
    std::string program = root.file("program/");
    std::map<std::string, std::string> variables;
};

TEST_F(DataFolderTest, WritableProgramFolderKeepsEverything)
{
    EXPECT_EQ(choose(), program);
    EXPECT_FALSE(root.exists("home"));
}

TEST_F(DataFolderTest, ReadOnlyProgramFolderUsesTheCreatedUserFolder)
{
    lockProgramFolder();
    EXPECT_EQ(choose(), root.file("home/.local/share/fiskalo/"));
    EXPECT_TRUE(fs::is_directory(root.file("home/.local/share/fiskalo")));
    EXPECT_EQ(choose(), root.file("home/.local/share/fiskalo/")); // and finds it again
}

// Settings found beside a program that can no longer be written are the user's start.
TEST_F(DataFolderTest, SettingsBesideTheProgramAreCopiedOnce)
{
    root.write("program/kelta.ini", "[Calculation]\r\nVAT=7\r\n");
    lockProgramFolder();
    const std::string folder = choose();
    EXPECT_EQ(root.read("home/.local/share/fiskalo/kelta.ini"), "[Calculation]\r\nVAT=7\r\n");

    root.write("home/.local/share/fiskalo/kelta.ini", "[Calculation]\r\nVAT=16\r\n");
    EXPECT_EQ(choose(), folder);
    EXPECT_EQ(root.read("home/.local/share/fiskalo/kelta.ini"), "[Calculation]\r\nVAT=16\r\n");
    EXPECT_EQ(root.read("program/kelta.ini"), "[Calculation]\r\nVAT=7\r\n");
}

// Installed from the package, the program folder is never written, even where it could be
// (root): removing the package must find nothing of ours in it.
TEST_F(DataFolderTest, ThePackagesFolderIsNeverWrittenEvenWhenWritable)
{
    root.write("program/kelta.ini", "[Calculation]\r\nVAT=7\r\n");
    ASSERT_EQ(choose(), program); // a writable portable folder keeps everything
    // The same folder as the package's, named another way.
    const std::string packageFolder = root.path() + "./program";
    EXPECT_EQ(choose(packageFolder), root.file("home/.local/share/fiskalo/"));
    EXPECT_EQ(root.read("home/.local/share/fiskalo/kelta.ini"), "[Calculation]\r\nVAT=7\r\n");

    // Without any user folder nothing is kept rather than written beside the program.
    variables.erase("HOME");
    EXPECT_EQ(choose(packageFolder), "");
}

TEST_F(DataFolderTest, XdgDataHomeWinsWhenAbsolute)
{
    lockProgramFolder();
    variables["XDG_DATA_HOME"] = root.file("data");
    EXPECT_EQ(choose(), root.file("data/fiskalo/"));

    variables["XDG_DATA_HOME"] = "relative/data"; // ignored, as the XDG rules say
    EXPECT_EQ(choose(), root.file("home/.local/share/fiskalo/"));
    variables["XDG_DATA_HOME"] = "";
    EXPECT_EQ(choose(), root.file("home/.local/share/fiskalo/"));
}

// Without a usable per-user folder the program folder stays: nothing is kept, as before.
TEST_F(DataFolderTest, NoUsableUserFolderFallsBackToTheProgramFolder)
{
    lockProgramFolder();
    variables.erase("HOME");
    EXPECT_EQ(choose(), program);

    variables["HOME"] = root.file("locked-home");
    fs::create_directories(variables["HOME"]);
    fs::permissions(variables["HOME"], fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(choose(), program);
    EXPECT_FALSE(fs::exists(root.file("locked-home/.local")));
}

// Root started with a user's HOME (su keeps it): whatever of the data folder belongs to
// that user, or leads through that user's link, is not used, and nothing is made there.
struct ForeignCase {
    const char* name;
    std::function<void(DataFolderTest&)> arrange;
    const char* namedFolder; // relative to the test's folder
};

constexpr uid_t OtherUser = 12345;

class ForeignFolderTest : public DataFolderTest, public testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignFolderTest, IsNotUsedAndNamedWithItsOwner)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "handing a folder to another user needs root (CI runs as root)";
    }
    fs::create_directories(root.file("etc"));
    GetParam().arrange(*this);
    std::string refusal;
    EXPECT_EQ(choose("/nonexistent/package/", &refusal), "");
    EXPECT_EQ(refusal, "Der Datenordner " + root.file(GetParam().namedFolder) +
                           " gehört nicht Ihnen, sondern Benutzernummer 12345. Fiskalo verwendet "
                           "ihn nicht und läuft ohne gespeicherte Einstellungen.");
    EXPECT_TRUE(fs::is_empty(root.file("etc")));
    EXPECT_FALSE(fs::exists(root.file("home/.local/share/fiskalo/kelta.ini")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ForeignFolderTest,
    testing::Values(
        ForeignCase{"ProgramFolderOfTheUser",
                    [](DataFolderTest& t) {
                        ASSERT_EQ(::chown(t.program.c_str(), OtherUser, OtherUser), 0);
                    },
                    "program/"},
        ForeignCase{"UserDataFolderOfTheUser",
                    [](DataFolderTest& t) {
                        t.lockProgramFolder();
                        fs::create_directories(t.root.file("home/.local/share/fiskalo"));
                        ASSERT_EQ(::chown(t.root.file("home/.local/share/fiskalo").c_str(),
                                          OtherUser, OtherUser),
                                  0);
                    },
                    "home/.local/share/fiskalo/"},
        ForeignCase{"UsersLinkIntoRootsFolder",
                    [](DataFolderTest& t) {
                        t.lockProgramFolder();
                        fs::create_directories(t.root.file("home/.local/share"));
                        fs::create_directory_symlink(t.root.file("etc"),
                                                     t.root.file("home/.local/share/fiskalo"));
                        ASSERT_EQ(::lchown(t.root.file("home/.local/share/fiskalo").c_str(),
                                           OtherUser, OtherUser),
                                  0);
                    },
                    "home/.local/share/fiskalo/"},
        ForeignCase{"UsersFolderAboveAMissingDataFolder",
                    [](DataFolderTest& t) {
                        t.lockProgramFolder();
                        fs::create_directories(t.root.file("home/.local/share"));
                        ASSERT_EQ(
                            ::chown(t.root.file("home/.local/share").c_str(), OtherUser, OtherUser),
                            0);
                    },
                    "home/.local/share"}),
    [](const testing::TestParamInfo<ForeignCase>& info) { return info.param.name; });

TEST_F(DataFolderTest, OwnFoldersNeedNoNotice)
{
    std::string refusal;
    EXPECT_EQ(choose("/nonexistent/package/", &refusal), program);
    lockProgramFolder();
    EXPECT_EQ(choose("/nonexistent/package/", &refusal), root.file("home/.local/share/fiskalo/"));
    EXPECT_EQ(refusal, "");
}

} // namespace
