// Which plug-in folders and files are trusted: owner and write bits after resolving links.
#include "platform/FileTrust.h"

#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using testing::HasSubstr;
using testing::IsEmpty;

namespace {

constexpr uid_t OtherUser = 12345;

struct TrustCase {
    const char* name;
    // Builds what is judged in folder and returns its path.
    std::function<std::string(TemporaryFolder&)> build;
    std::string reasonPart; // empty: trusted
    bool needsRoot = false; // hands a file to another user
};

std::string pluginFile(TemporaryFolder& folder, mode_t mode)
{
    folder.write("PLUGIN01.DLL", "");
    ::chmod(folder.file("PLUGIN01.DLL").c_str(), mode);
    return folder.file("PLUGIN01.DLL");
}

class TrustTest : public testing::TestWithParam<TrustCase> {};

TEST_P(TrustTest, JudgedAfterResolvingLinks)
{
    if (GetParam().needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "handing a file to another user needs root (CI runs as root)";
    }
    TemporaryFolder folder;
    const std::string path = GetParam().build(folder);
    const std::string reason = untrustedReason(path);
    if (GetParam().reasonPart.empty()) {
        EXPECT_THAT(reason, IsEmpty());
    } else {
        EXPECT_THAT(reason, HasSubstr(GetParam().reasonPart));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrustTest,
    testing::Values(
        TrustCase{"OwnFileAndFolder", [](TemporaryFolder& f) { return pluginFile(f, 0755); }, ""},
        TrustCase{"OwnFolder", [](TemporaryFolder& f) { return f.path(); }, ""},
        TrustCase{"GroupWritableFile", [](TemporaryFolder& f) { return pluginFile(f, 0775); },
                  "ist für andere beschreibbar; abhelfen mit: chmod go-w "},
        TrustCase{"WorldWritableFile", [](TemporaryFolder& f) { return pluginFile(f, 0666); },
                  "PLUGIN01.DLL ist für andere beschreibbar; abhelfen mit: chmod go-w "},
        TrustCase{"FileInAWorldWritableFolder",
                  [](TemporaryFolder& f) {
                      const std::string plugin = pluginFile(f, 0644);
                      ::chmod(f.path().c_str(), 0777);
                      return plugin;
                  },
                  "ist für andere beschreibbar; abhelfen mit: chmod go-w /"},
        TrustCase{"WorldWritableFolder",
                  [](TemporaryFolder& f) {
                      ::chmod(f.path().c_str(), 0777);
                      return f.path();
                  },
                  "ist für andere beschreibbar"},
        TrustCase{"LinkedFolderInTmp",
                  [](TemporaryFolder& f) {
                      std::filesystem::create_symlink("/tmp", f.file("PLUGINS"));
                      return f.file("PLUGINS") + "/";
                  },
                  "/tmp ist für andere beschreibbar; abhelfen mit: chmod go-w /tmp"},
        TrustCase{"LinkToAWritableFileIsJudgedByItsTarget",
                  [](TemporaryFolder& f) {
                      pluginFile(f, 0666);
                      std::filesystem::create_directory(f.file("PLUGINS"));
                      std::filesystem::create_symlink(f.file("PLUGIN01.DLL"),
                                                      f.file("PLUGINS/A.DLL"));
                      return f.file("PLUGINS/A.DLL");
                  },
                  "PLUGIN01.DLL ist für andere beschreibbar"},
        TrustCase{"FileOfAnotherUser",
                  [](TemporaryFolder& f) {
                      const std::string plugin = pluginFile(f, 0644);
                      EXPECT_EQ(::chown(plugin.c_str(), OtherUser, OtherUser), 0);
                      return plugin;
                  },
                  "gehört weder Ihnen noch root (Besitzer: Benutzernummer 12345)", true},
        TrustCase{"MissingFileLoadsNothingAnyway",
                  [](TemporaryFolder& f) { return f.file("GONE.DLL"); }, ""}),
    [](const testing::TestParamInfo<TrustCase>& info) { return info.param.name; });

TEST(Trust, RootsOwnFilesAreTrusted)
{
    struct stat info {};
    ASSERT_EQ(::stat("/usr/bin", &info), 0);
    ASSERT_EQ(info.st_uid, 0u);
    EXPECT_THAT(untrustedReason("/usr/bin/"), IsEmpty());
}

} // namespace
