// Which plug-in folders and files are trusted: owner and write bits of the file and of every
// folder above it, links followed step by step, and the load made from the judged file.
#include "platform/FileTrust.h"

#include "TestPaths.h"
#include "platform/DynamicLibrary.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <link.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Appears in the expected reasons as "Benutzernummer 12345"; cases that hand files to this user
// need root.
constexpr uid_t OtherUser = 12345;

struct TrustCase {
    // Also used as the gtest instance name, so it must be a valid test name.
    const char* name;
    // Builds what is judged in folder and returns its path.
    std::function<std::string(TemporaryFolder&)> build;
    std::string reasonPart; // empty: trusted
    bool needsRoot = false; // hands a file to another user
};

// The mode is set by chmod after writing, so the umask cannot clear bits such as group or world
// write that a case needs.
std::string pluginFile(TemporaryFolder& folder, mode_t mode)
{
    folder.write("PLUGIN01.DLL", "");
    ::chmod(folder.file("PLUGIN01.DLL").c_str(), mode);
    return folder.file("PLUGIN01.DLL");
}

// A chain of levels folders of 200-byte names under base; returns the paths of the chain's
// folders relative to base, from the first to the deepest (built with *at calls, as the whole
// path is longer than the kernel takes at once).
std::vector<std::string> folderChain(const std::string& base, int levels, mode_t deepestMode)
{
    std::vector<std::string> relative;
    // Each level is made and opened relative to the previous one through descriptors, so no call
    // is handed the whole path. Twenty-five levels of 200-byte names already make 25 × 201 − 1 =
    // 5024 bytes, beyond Linux's 4096-byte PATH_MAX.
    int at = ::open(base.c_str(), O_PATH | O_DIRECTORY);
    std::string path;
    for (int level = 0; level < levels; ++level) {
        // Names cycle through the letters by level and stay under the 255-byte limit for one name.
        const std::string name(200, static_cast<char>('a' + level % 26));
        EXPECT_EQ(::mkdirat(at, name.c_str(), 0755), 0);
        const int next = ::openat(at, name.c_str(), O_PATH | O_DIRECTORY);
        ::close(at);
        at = next;
        path += (path.empty() ? "" : "/") + name;
        relative.push_back(path);
    }
    // The level descriptors are O_PATH, on which fchmod fails, so the deepest folder is reopened
    // read-only to change its mode.
    const int deepest = ::openat(at, ".", O_RDONLY | O_DIRECTORY);
    EXPECT_EQ(::fchmod(deepest, deepestMode), 0);
    // The file is created with 0644 under the umask; only the deepest folder's mode varies between
    // cases.
    const int file = ::openat(deepest, "PLUGIN01.DLL", O_WRONLY | O_CREAT, 0644);
    EXPECT_GE(file, 0);
    ::close(file);
    ::close(deepest);
    ::close(at);
    return relative;
}

// PLUGINS links 15 levels deep, where a second link leads the rest of the way: each link
// text is short enough, the path they make together is not.
std::string linkedIntoLongChain(TemporaryFolder& f, mode_t deepestMode)
{
    const std::vector<std::string> chain = folderChain(f.path(), 25, deepestMode);
    // rest is the path from the 15th folder down to the deepest, ten more levels, 10 × 201 − 1 =
    // 2009 bytes. That is short enough for one link's text.
    std::string rest = chain.back().substr(chain[14].size() + 1);
    const int hopFolder = ::open((f.path() + chain[0]).c_str(), O_PATH | O_DIRECTORY);
    const std::string fromFirst = chain[14].substr(chain[0].size() + 1);
    // The link "hop" is made inside the 15th folder through a descriptor and points relatively to
    // rest, so following it walks the last ten levels.
    EXPECT_EQ(::symlinkat(rest.c_str(),
                          ::openat(hopFolder, fromFirst.c_str(), O_PATH | O_DIRECTORY), "hop"),
              0);
    ::close(hopFolder);
    // The link target is relative, so it resolves from the temporary folder where PLUGINS lies.
    // Its text is the first fifteen levels plus "/hop", about 3018 bytes.
    std::filesystem::create_symlink(chain[14] + "/hop", f.file("PLUGINS"));
    // This checks the premise: the fully resolved path is longer than any single path the kernel
    // accepts, though each link text is not.
    EXPECT_GT(chain.back().size() + f.path().size(), std::size_t{PATH_MAX});
    return f.file("PLUGINS/PLUGIN01.DLL");
}

class TrustTest : public testing::TestWithParam<TrustCase> {};

TEST_P(TrustTest, JudgedAfterResolvingLinks)
{
    // Giving a file to another user with chown needs privilege, so those cases are skipped rather
    // than failed.
    if (GetParam().needsRoot && ::geteuid() != 0) {
        GTEST_SKIP() << "handing a file to another user needs root (CI runs as root)";
    }
    TemporaryFolder folder;
    const std::string path = GetParam().build(folder);
    const std::string reason = untrustedReason(path);
    if (GetParam().reasonPart.empty()) {
        EXPECT_THAT(reason, IsEmpty());
    } else {
        // Reasons are matched by substring, since they contain the temporary folder's absolute
        // path, which differs from run to run.
        EXPECT_THAT(reason, HasSubstr(GetParam().reasonPart));
    }
}

// The last argument names each instance after its case, so a failure reports, for example,
// TrustTest.JudgedAfterResolvingLinks/Cases.LinkLoop.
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
                      // The folder is opened up only after the file is written, so the file itself
                      // stays 0644 and only the folder above makes it untrusted.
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
                      // The trailing '/' makes the path end in the link, which is followed to
                      // /tmp. /tmp is then judged as the folder holding plug-ins and reported as
                      // writable by others.
                      std::filesystem::create_symlink("/tmp", f.file("PLUGINS"));
                      return f.file("PLUGINS") + "/";
                  },
                  "/tmp ist für andere beschreibbar; abhelfen mit: chmod go-w /tmp"},
        TrustCase{"LinkToAWritableFileIsJudgedByItsTarget",
                  [](TemporaryFolder& f) {
                      // Only the link's target is world-writable. The expected reason names
                      // PLUGIN01.DLL, not A.DLL, so the target is what is judged.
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
                  [](TemporaryFolder& f) { return f.file("GONE.DLL"); }, ""},
        TrustCase{"GroupWritableFolderAbove",
                  [](TemporaryFolder& f) {
                      // Only data, two levels above the plug-in, is group-writable. The reason
                      // names /data, so every folder above the file is checked, not just the
                      // nearest.
                      std::filesystem::create_directories(f.file("data/fiskalo/PLUGINS"));
                      ::chmod(f.file("data").c_str(), 0775);
                      f.write("data/fiskalo/PLUGINS/A.DLL", "");
                      return f.file("data/fiskalo/PLUGINS/A.DLL");
                  },
                  "/data ist für andere beschreibbar; abhelfen mit: chmod go-w /"},
        TrustCase{"FolderAboveOfAnotherUser",
                  [](TemporaryFolder& f) {
                      std::filesystem::create_directories(f.file("data/PLUGINS"));
                      f.write("data/PLUGINS/A.DLL", "");
                      EXPECT_EQ(::chown(f.file("data").c_str(), OtherUser, OtherUser), 0);
                      return f.file("data/PLUGINS/A.DLL");
                  },
                  "/data gehört weder Ihnen noch root (Besitzer: Benutzernummer 12345)", true},
        TrustCase{"StickyFolderAboveOfAnotherUser",
                  [](TemporaryFolder& f) {
                      std::filesystem::create_directories(f.file("shared/mine"));
                      f.write("shared/mine/A.DLL", "");
                      ::chmod(f.file("shared").c_str(), 01777);
                      EXPECT_EQ(::chown(f.file("shared").c_str(), OtherUser, OtherUser), 0);
                      return f.file("shared/mine/A.DLL");
                  },
                  "/shared gehört weder Ihnen noch root", true},
        TrustCase{"StickyRootFolderAboveAsTmp",
                  [](TemporaryFolder& f) {
                      // Run as root, this sticky folder is root's. As a folder above the plug-in's
                      // own folder it is expected to be trusted, as /tmp would be.
                      std::filesystem::create_directories(f.file("shared/mine"));
                      f.write("shared/mine/A.DLL", "");
                      ::chmod(f.file("shared").c_str(), 01777);
                      return f.file("shared/mine/A.DLL");
                  },
                  "", true},
        TrustCase{"StickyRootFolderHoldingThePlugin",
                  [](TemporaryFolder& f) {
                      // The same sticky root folder, now directly holding the plug-in, is reported
                      // as writable by others, unlike the case above.
                      std::filesystem::create_directories(f.file("shared"));
                      f.write("shared/A.DLL", "");
                      ::chmod(f.file("shared").c_str(), 01777);
                      return f.file("shared/A.DLL");
                  },
                  "/shared ist für andere beschreibbar", true},
        TrustCase{"LinkIntoAChainLongerThanAPath",
                  [](TemporaryFolder& f) { return linkedIntoLongChain(f, 0775); },
                  "ist für andere beschreibbar"},
        TrustCase{"LinkIntoALongChainOfAnotherUser",
                  [](TemporaryFolder& f) {
                      // chown works through the long path because the kernel follows each short
                      // link in turn.
                      const std::string plugin = linkedIntoLongChain(f, 0755);
                      EXPECT_EQ(::chown(plugin.c_str(), OtherUser, OtherUser), 0);
                      return plugin;
                  },
                  "gehört weder Ihnen noch root (Besitzer: Benutzernummer 12345)", true},
        TrustCase{"HardLinkOfAnotherUsersFile",
                  [](TemporaryFolder& f) {
                      std::filesystem::create_directories(f.file("theirs"));
                      std::filesystem::create_directories(f.file("PLUGINS"));
                      f.write("theirs/EVIL.DLL", "");
                      // A hard link shares the inode, so the name under PLUGINS carries the other
                      // user's ownership. The reason names the PLUGINS path, not theirs/.
                      EXPECT_EQ(::chown(f.file("theirs/EVIL.DLL").c_str(), OtherUser, OtherUser),
                                0);
                      std::filesystem::create_hard_link(f.file("theirs/EVIL.DLL"),
                                                        f.file("PLUGINS/EVIL.DLL"));
                      return f.file("PLUGINS/EVIL.DLL");
                  },
                  "PLUGINS/EVIL.DLL gehört weder Ihnen noch root", true},
        TrustCase{"LinkOfAnotherUser",
                  [](TemporaryFolder& f) {
                      pluginFile(f, 0644);
                      std::filesystem::create_symlink(f.file("PLUGIN01.DLL"), f.file("A.DLL"));
                      // lchown changes the link's own owner while the target stays the tester's,
                      // so the link itself is expected to be judged.
                      EXPECT_EQ(::lchown(f.file("A.DLL").c_str(), OtherUser, OtherUser), 0);
                      return f.file("A.DLL");
                  },
                  "A.DLL ist eine Verknüpfung, die weder Ihnen noch root gehört", true},
        TrustCase{"LinkLoop",
                  [](TemporaryFolder& f) {
                      // The two links point at each other. The reason expects the checker to stop
                      // after 40 links in a row, the same count at which Linux gives up.
                      std::filesystem::create_symlink("B.DLL", f.file("A.DLL"));
                      std::filesystem::create_symlink("A.DLL", f.file("B.DLL"));
                      return f.file("A.DLL");
                  },
                  "lässt sich nicht prüfen: mehr als 40 Verknüpfungen hintereinander"},
        TrustCase{"LinkIntoNothing",
                  [](TemporaryFolder& f) {
                      // The link leads to a missing file. Unlike a plain missing file, this is
                      // reported as not checkable, with a path.
                      std::filesystem::create_symlink(f.file("GONE.DLL"), f.file("A.DLL"));
                      return f.file("A.DLL");
                  },
                  "lässt sich nicht prüfen: /"},
        TrustCase{"NamedPipe",
                  [](TemporaryFolder& f) {
                      // A FIFO is neither a regular file nor a folder, so it is rejected by type
                      // even though it is the tester's own and mode 0600.
                      EXPECT_EQ(::mkfifo(f.file("A.DLL").c_str(), 0600), 0);
                      return f.file("A.DLL");
                  },
                  "A.DLL ist weder eine gewöhnliche Datei noch ein Ordner"},
        TrustCase{"UpAndDownThroughAWritableFolder",
                  [](TemporaryFolder& f) {
                      pluginFile(f, 0644);
                      std::filesystem::create_directories(f.file("open/inner"));
                      ::chmod(f.file("open").c_str(), 0777);
                      // ".." is resolved step by step, not cut out of the text. The walk therefore
                      // passes through the world-writable open folder, which is reported although
                      // the file lies outside it.
                      return f.file("open/inner/../../PLUGIN01.DLL");
                  },
                  "/open ist für andere beschreibbar"}),
    [](const testing::TestParamInfo<TrustCase>& info) { return info.param.name; });

// The kernel's name of an open descriptor is a link whose text may name a deleted file, or
// another user's: it is judged by that text, never followed as the kernel would.
TEST(Trust, DescriptorNamesInProcAreJudgedByTheirText)
{
    TemporaryFolder folder;
    folder.write("EVIL.DLL", "");
    // The descriptor keeps the file alive after unlink. The kernel's link text under /proc/self/fd
    // then names it with " (deleted)" appended.
    const int deleted = ::open(folder.file("EVIL.DLL").c_str(), O_RDONLY);
    ASSERT_GE(deleted, 0);
    ASSERT_EQ(::unlink(folder.file("EVIL.DLL").c_str()), 0);
    const std::string path = "/proc/self/fd/" + std::to_string(deleted);
    struct stat info {};
    // The premise: stat follows the descriptor link as the kernel does and still reaches the file.
    ASSERT_EQ(::stat(path.c_str(), &info), 0) << "the kernel still reaches the deleted file";

    // openTrusted judges the link text instead, finds no such file and opens nothing (fd -1).
    const TrustedFile opened = openTrusted(path);
    EXPECT_EQ(opened.fd(), -1);
    EXPECT_THAT(opened.reason(), HasSubstr("EVIL.DLL (deleted) fehlt"));
    ::close(deleted);
}

TEST(Trust, BindMountOfAnotherUsersFolder)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "a bind mount needs root (CI runs as root)";
    }
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.file("theirs"));
    std::filesystem::create_directories(folder.file("PLUGINS"));
    folder.write("theirs/EVIL.DLL", "");
    ASSERT_EQ(::chown(folder.file("theirs").c_str(), OtherUser, OtherUser), 0);
    // The child makes a private mount namespace and stops mount propagation, so the bind mount
    // never reaches the parent or the host. Exit codes: 2 if setup failed, 0 if PLUGINS was
    // reported, 1 if it was trusted.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(folder.file("theirs").c_str(), folder.file("PLUGINS").c_str(), nullptr, MS_BIND,
                    nullptr) != 0) {
            ::_exit(2);
        }
        // By path, PLUGINS is the tester's folder. The reason must name it as another user's, so
        // the owner is read from the folder the path actually reaches.
        const std::string reason = untrustedReason(folder.file("PLUGINS/EVIL.DLL"));
        ::_exit(reason.find("PLUGINS gehört weder Ihnen noch root") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_NE(WEXITSTATUS(status), 2) << "the bind mount could not be made";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the bound folder of another user was trusted";
}

// File names are appended directly, so the directory string must end with a separator.
const std::string Built = FISKALO_TEST_PLUGIN_DIR;

// The layouts the program loads from: the package's root-owned folder reached through the
// system's links, the per-user folder and a portable program folder.
TEST(TrustedLoad, OrdinaryLayoutsLoad)
{
    DlLibraryLoader loader;
    // /lib is a link to usr/lib on current systems; the library lies in root's folders.
    const std::string system = "/lib/x86_64-linux-gnu/libz.so.1";
    ASSERT_TRUE(std::filesystem::exists(system));
    LibraryLoader::Handle package = loader.load(system);
    EXPECT_NE(package, nullptr) << loader.lastError();
    // modulePath reports the path that was asked for, not the path after the links.
    EXPECT_EQ(loader.modulePath(package), system);

    TemporaryFolder home;
    std::filesystem::create_directories(home.file(".local/share/fiskalo/PLUGINS"));
    // TRACE.DLL exports _DoCreate, which the lookup below uses to tell it apart from NONE.DLL.
    std::filesystem::copy_file(Built + "TRACE.DLL",
                               home.file(".local/share/fiskalo/PLUGINS/T.DLL"));
    LibraryLoader::Handle own = loader.load(home.file(".local/share/fiskalo/PLUGINS/T.DLL"));
    EXPECT_NE(own, nullptr) << loader.lastError();
    EXPECT_NE(loader.symbol(own, "_DoCreate"), nullptr);

    TemporaryFolder portable;
    std::filesystem::copy_file(Built + "NONE.DLL", portable.file("PLUGIN01.DLL"));
    // A link in the tester's home leads to the portable folder, so loading through a link the user
    // owns is expected to work.
    std::filesystem::create_symlink(portable.path(), home.file("Fiskalo"));
    LibraryLoader::Handle beside = loader.load(home.file("Fiskalo/PLUGIN01.DLL"));
    EXPECT_NE(beside, nullptr) << loader.lastError();
    EXPECT_NE(beside, own);

    loader.release(beside);
    loader.release(own);
    loader.release(package);
}

// A link swapped for one into another user's folder after the check: the file checked is the
// file loaded.
TEST(TrustedLoad, LinkSwappedBetweenCheckAndLoad)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "handing a folder to another user needs root (CI runs as root)";
    }
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.file("mine"));
    std::filesystem::create_directories(folder.file("theirs"));
    std::filesystem::copy_file(Built + "TRACE.DLL", folder.file("mine/X.DLL"));
    std::filesystem::copy_file(Built + "NONE.DLL", folder.file("theirs/X.DLL"));
    ASSERT_EQ(::chown(folder.file("theirs").c_str(), OtherUser, OtherUser), 0);
    ASSERT_EQ(::chown(folder.file("theirs/X.DLL").c_str(), OtherUser, OtherUser), 0);
    std::filesystem::create_symlink(folder.file("mine"), folder.file("PLUGINS"));

    DlLibraryLoader loader;
    bool swapped = false;
    // The hook runs after the path was judged and before the library is loaded. It points PLUGINS
    // at the other user's folder in that gap.
    loader.setJudgedHook([&](const std::string&) {
        std::filesystem::remove(folder.file("PLUGINS"));
        std::filesystem::create_symlink(folder.file("theirs"), folder.file("PLUGINS"));
        swapped = true;
    });
    LibraryLoader::Handle handle = loader.load(folder.file("PLUGINS/X.DLL"));
    ASSERT_TRUE(swapped);
    ASSERT_NE(handle, nullptr) << loader.lastError();
    // Only TRACE.DLL from mine/ exports _DoCreate, so finding it shows the loaded file is the one
    // that was judged, not the swapped one.
    EXPECT_NE(loader.symbol(handle, "_DoCreate"), nullptr) << "the other user's library was loaded";
    loader.release(handle);

    // With the hook cleared, PLUGINS already points at theirs/, and the same path is now judged
    // and refused.
    loader.setJudgedHook({});
    EXPECT_EQ(loader.load(folder.file("PLUGINS/X.DLL")), nullptr);
    EXPECT_THAT(loader.lastError(), HasSubstr("theirs gehört weder Ihnen noch root"));
}

// The kernel's name of a descriptor is given out again once it is closed; a module that
// stays loaded keeps that name, and the next load must not be answered with it.
TEST(TrustedLoad, EachLoadGetsItsOwnFile)
{
    TemporaryFolder folder;
    std::filesystem::create_directories(folder.file("one"));
    std::filesystem::create_directories(folder.file("two"));
    std::filesystem::copy_file(Built + "TRACE.DLL", folder.file("one/X.DLL"));
    std::filesystem::copy_file(Built + "NONE.DLL", folder.file("two/X.DLL"));
    DlLibraryLoader loader;
    LibraryLoader::Handle first = loader.load(folder.file("one/X.DLL"));
    ASSERT_NE(first, nullptr) << loader.lastError();
    link_map* module = nullptr;
    ASSERT_EQ(::dlinfo(first, RTLD_DI_LINKMAP, &module), 0);
    const std::string systemName = module->l_name;
    // The loader opens libraries through a descriptor's name under /proc/self/fd, and the module
    // keeps that name.
    ASSERT_THAT(systemName, testing::MatchesRegex("/proc/self/fd/[0-9]+/X.DLL"));
    // A second reference keeps the module, and its name, after the loader lets go.
    void* kept = ::dlopen(systemName.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_EQ(kept, first);
    loader.release(first);

    // The freed descriptor number may be given out again, which makes the new name match the kept
    // module's. The second load must still get two/X.DLL, which lacks _DoCreate.
    LibraryLoader::Handle second = loader.load(folder.file("two/X.DLL"));
    ASSERT_NE(second, nullptr) << loader.lastError();
    EXPECT_NE(second, first);
    EXPECT_EQ(loader.symbol(second, "_DoCreate"), nullptr) << "one/X.DLL answered for two/";
    EXPECT_EQ(loader.modulePath(second), folder.file("two/X.DLL"));
    loader.release(second);
    ::dlclose(kept);
}

TEST(Trust, RootsOwnFilesAreTrusted)
{
    struct stat info {};
    // The premise: /usr/bin belongs to root. With the trailing '/', the folder itself is judged
    // and expected to be trusted.
    ASSERT_EQ(::stat("/usr/bin", &info), 0);
    ASSERT_EQ(info.st_uid, 0u);
    EXPECT_THAT(untrustedReason("/usr/bin/"), IsEmpty());
}

} // namespace
