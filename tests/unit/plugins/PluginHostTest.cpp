// The plug-in host's logic against a fake loader: discovery, limit, notifications, menu.
#include "FakeLibraries.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// A fixed pointer value. The recorded arguments show it through pointerText, so expected argument
// strings can be built from it.
void* const Window = reinterpret_cast<void*>(0x5150);

class PluginHostTest : public testing::Test {
protected:
    void SetUp() override
    {
        // recordedCalls and plannedFailure are shared by every test in the process, so they are
        // reset here. TearDown resets the failure too, so it cannot reach code outside this
        // fixture.
        recordedCalls().clear();
        plannedFailure() = {};
    }
    void TearDown() override { plannedFailure() = {}; }

    // Creates any parent folders. The file stays empty, since the fake loader does not read it.
    void file(const std::string& relativePath)
    {
        std::filesystem::create_directories(
            std::filesystem::path(folder.file(relativePath)).parent_path());
        folder.write(relativePath, "");
    }

    // The host's start-up sequence up to the creation notification.
    void start()
    {
        host.LoadPlugIns(folder.path(), config);
        // Runs every call the program makes at start-up, ending with the creation notification.
        makeCalls(CallMoment::StartUp, {host, &menu, Window});
    }

    std::vector<std::string> loadedRelative() const
    {
        std::vector<std::string> names;
        for (const std::string& path : loader.loadedNames()) {
            // folder.file(x) is folder.path() + x, so cutting the folder's length leaves the
            // relative name.
            names.push_back(path.substr(folder.path().size()));
        }
        return names;
    }

    // Library numbers that received _DoCanClose, in the order asked.
    std::vector<int> askedToClose() const
    {
        std::vector<int> asked;
        for (const RecordedCall& call : recordedCalls()) {
            if (call.name == "_DoCanClose") {
                asked.push_back(call.library);
            }
        }
        return asked;
    }

    TemporaryFolder folder;
    // Declared after folder and therefore built after it. loader comes before host, so host, which
    // holds a pointer to it, is destroyed first.
    std::string config = folder.file("kelta.ini");
    FakeLoader loader;
    PluginHost host{&loader};
    RecordingMenu menu;
};

// Discovery: which files load, in which order.
struct DiscoveryCase {
    const char* name;
    // Created empty before loading.
    std::vector<std::string> files; // relative to the program folder
    // The expected load order, also relative to the program folder.
    std::vector<std::string> loaded;
};

class DiscoveryTest : public PluginHostTest, public testing::WithParamInterface<DiscoveryCase> {};

TEST_P(DiscoveryTest, LoadsMatchingFilesInOrder)
{
    for (const std::string& name : GetParam().files) {
        file(name);
    }
    host.LoadPlugIns(folder.path(), config);
    EXPECT_EQ(loadedRelative(), GetParam().loaded);
    EXPECT_EQ(host.PlugInCount(), GetParam().loaded.size());
}

// The program folder comes first, then PLUGINS, each sorted by upper-cased name: '_' sorts after
// digits, so PLUGIN_A.DLL follows PLUGIN02.DLL. Only an exactly upper-case PLUGINS is used when
// several spellings exist. Subfolders and other extensions are skipped.
INSTANTIATE_TEST_SUITE_P(
    Folders, DiscoveryTest,
    testing::Values(DiscoveryCase{"ProgramFolderThenPluginsEachByUpperCasedName",
                                  {"PLUGINS/b.dll", "PLUGIN02.DLL", "PLUGINS/A.DLL", "plugin01.dll",
                                   "PLUGIN_A.DLL", "PLUGINS/c.txt"},
                                  {"plugin01.dll", "PLUGIN02.DLL", "PLUGIN_A.DLL", "PLUGINS/A.DLL",
                                   "PLUGINS/b.dll"}},
                    DiscoveryCase{"ExactlyTwoCharactersBetweenPluginAndDll",
                                  {"PLUGIN1.DLL", "PLUGIN123.DLL", "PLUGIN12.DLLX", "XPLUGIN12.DLL",
                                   "PLUGIN12.dll", "PLUGINÄ1.DLL", "PLUGIN12.SO"},
                                  {"PLUGIN12.dll", "PLUGINÄ1.DLL"}},
                    DiscoveryCase{"FolderNameInAnyCase", {"plugins/x.DLL"}, {"plugins/x.DLL"}},
                    DiscoveryCase{"OfSeveralSpellingsOnlyUpperCase",
                                  {"Plugins/a.DLL", "PLUGINS/b.DLL", "plugins/c.DLL"},
                                  {"PLUGINS/b.DLL"}},
                    DiscoveryCase{
                        "NoPluginsFolder", {"PLUGIN01.DLL", "other/x.DLL"}, {"PLUGIN01.DLL"}},
                    DiscoveryCase{"TheSameNameInBothFoldersLoadsBoth",
                                  {"PLUGIN01.DLL", "PLUGINS/plugin01.dll", "PLUGINS/PLUGIN01.DLL"},
                                  {"PLUGIN01.DLL", "PLUGINS/PLUGIN01.DLL", "PLUGINS/plugin01.dll"}},
                    DiscoveryCase{"SubfoldersOfPluginsAreNotSearched",
                                  {"PLUGINS/deeper/x.DLL", "PLUGINS/y.dll.bak"},
                                  {}}),
    [](const testing::TestParamInfo<DiscoveryCase>& info) { return info.param.name; });

// A file named PLUGINS stops the search before even the program folder's files are tried.
TEST_F(PluginHostTest, FileNamedPluginsIsNotAFolder)
{
    folder.write("PLUGINS", "");
    host.LoadPlugIns(folder.path(), config);
    EXPECT_THAT(loader.attempts, IsEmpty());
}

// i/10 gives letters A to J and i%10 gives digits, making 100 names PLUGINA0 to PLUGINJ9. Two
// refusals leave 98 plus PLUGINS/B = 100, so C is never tried.
TEST_F(PluginHostTest, FailedLoadsLeaveNoGapAndDoNotCountTowardsTheLimit)
{
    for (int i = 0; i < 100; ++i) {
        file("PLUGIN" + std::string(1, char('A' + i / 10)) + std::to_string(i % 10) + ".DLL");
    }
    file("PLUGINS/A.DLL");
    file("PLUGINS/B.DLL");
    file("PLUGINS/C.DLL");
    loader.refused = {"PLUGINA0.DLL", "A.DLL"};

    host.LoadPlugIns(folder.path(), config);

    ASSERT_EQ(host.PlugInCount(), 100u);
    const std::vector<std::string> loaded = loadedRelative();
    EXPECT_EQ(loaded.front(), "PLUGINA1.DLL");
    EXPECT_EQ(loaded.back(), "PLUGINS/B.DLL"); // the 100th; C is beyond the limit
    // Beyond the limit nothing more is even tried.
    EXPECT_EQ(loader.attempts.back(), folder.file("PLUGINS/B.DLL"));
}

// The user's folder is searched last, through its PLUGINS. Its PLUGIN01.DLL and a.dll lose to
// program-folder files of the same name in any case, and its root-level PLUGIN02.DLL is not
// loaded.
TEST_F(PluginHostTest, TheUsersFolderComesLastAndAProgramFolderFileOfTheSameNameWins)
{
    TemporaryFolder user;
    for (const char* name :
         {"PLUGINS/Z.DLL", "PLUGINS/a.dll", "PLUGINS/PLUGIN01.DLL", "PLUGIN02.DLL"}) {
        std::filesystem::create_directories(std::filesystem::path(user.file(name)).parent_path());
        user.write(name, "");
    }
    file("plugin01.dll");
    file("PLUGINS/A.DLL");
    host.LoadPlugIns(folder.path(), config, user.path());
    EXPECT_THAT(loader.loadedNames(),
                ElementsAre(folder.file("plugin01.dll"), folder.file("PLUGINS/A.DLL"),
                            user.file("PLUGINS/Z.DLL")));
    EXPECT_EQ(host.plugInPath(2), user.file("PLUGINS/Z.DLL"));
}

// Passing the program folder as user folder must not load A.DLL twice.
TEST_F(PluginHostTest, TheUsersFolderIsNotSearchedTwiceWhenItIsTheProgramFolder)
{
    file("PLUGINS/A.DLL");
    host.LoadPlugIns(folder.path(), config, folder.path());
    EXPECT_EQ(loader.attempts.size(), 1u);
}

// A switched-off file is not tried and takes no index.
TEST_F(PluginHostTest, SwitchedOffFilesAreListedNotLoadedAndTakeNoPlace)
{
    file("PLUGIN01.DLL");
    file("PLUGIN02.DLL");
    file("PLUGINS/A.DLL");
    host.setSwitchedOff({folder.file("PLUGIN02.DLL"), folder.file("PLUGINS/GONE.DLL")});
    host.LoadPlugIns(folder.path(), config);
    EXPECT_EQ(loadedRelative(), (std::vector<std::string>{"PLUGIN01.DLL", "PLUGINS/A.DLL"}));
    // Only what is still there is listed; a deleted file is no row.
    EXPECT_THAT(host.switchedOffPlugIns(), ElementsAre(folder.file("PLUGIN02.DLL")));
}

// The separator and the installed entry appear even with no library loaded, so switched-off files
// can still be shown.
TEST_F(PluginHostTest, OnlySwitchedOffFilesStillOfferTheInstalledPlugInsEntry)
{
    file("PLUGIN01.DLL");
    host.setSwitchedOff({folder.file("PLUGIN01.DLL")});
    start();
    EXPECT_EQ(host.PlugInCount(), 0u);
    EXPECT_TRUE(menu.shown);
    EXPECT_EQ(menu.entries, (std::vector<RecordingMenu::Entry>{
                                {"-", "", 0},
                                {"Installierte PlugIns...",
                                 "Informationen über installierte PlugIns", InstalledPlugInsTag}}));
}

// The path is the full file path, and the reason is the loader's text.
TEST_F(PluginHostTest, EveryFileThatDoesNotLoadIsToldWithTheLoadersReason)
{
    file("PLUGIN01.DLL");
    file("PLUGINS/A.DLL");
    loader.refused = {"PLUGIN01.DLL", "A.DLL"};
    std::vector<std::string> told;
    host.setLoadFailureObserver([&told](const std::string& path, const std::string& reason) {
        told.push_back(path + ": " + reason);
    });
    host.LoadPlugIns(folder.path(), config);
    EXPECT_THAT(told, ElementsAre(folder.file("PLUGIN01.DLL") + ": refused by the test",
                                  folder.file("PLUGINS/A.DLL") + ": refused by the test"));
}

// An empty reason accepts, and any other string refuses and is told. A refused PLUGINS/ is not
// searched, so A.DLL is never judged. The user folder is judged from its PLUGINS/ onward, not its
// root.
TEST_F(PluginHostTest, RefusedFoldersAndFilesAreToldAndNotLoaded)
{
    file("PLUGIN01.DLL");
    file("PLUGIN02.DLL");
    file("PLUGINS/A.DLL");
    TemporaryFolder user;
    std::filesystem::create_directories(user.file("PLUGINS"));
    user.write("PLUGINS/U.DLL", "");
    std::vector<std::string> judged;
    host.setTrustCheck([&](const std::string& path) {
        judged.push_back(path);
        // A folder is judged with a trailing slash, which tells it apart from a file of the same
        // name.
        return path == folder.file("PLUGIN02.DLL") || path == folder.file("PLUGINS/")
                   ? "nein"
                   : std::string();
    });
    std::vector<std::string> told;
    host.setLoadFailureObserver([&told](const std::string& path, const std::string& reason) {
        told.push_back(path + ": " + reason);
    });
    host.LoadPlugIns(folder.path(), config, user.path());
    EXPECT_THAT(loader.loadedNames(),
                ElementsAre(folder.file("PLUGIN01.DLL"), user.file("PLUGINS/U.DLL")));
    EXPECT_THAT(told, ElementsAre(folder.file("PLUGIN02.DLL") + ": nein",
                                  folder.file("PLUGINS/") + ": nein"));
    EXPECT_THAT(judged, ElementsAre(folder.path(), folder.file("PLUGIN01.DLL"),
                                    folder.file("PLUGIN02.DLL"), folder.file("PLUGINS/"),
                                    user.file("PLUGINS/"), user.file("PLUGINS/U.DLL")));
}

// start() makes 8 calls; the six calls after it add 1, 1, 4, 1, 1 and 1, giving 17 calls, each
// seen once starting and once ending.
TEST_F(PluginHostTest, TheCallObserverFramesEveryCallIntoALibrary)
{
    file("PLUGIN01.DLL");
    loader.exports["PLUGIN01.DLL"] = FakeExports<1>::All();
    std::vector<std::string> seen;
    host.setCallObserver([&seen](std::size_t index, const char* entry, bool starting) {
        seen.push_back((starting ? "+" : "-") + std::to_string(index) + entry);
    });
    start();
    host.DoFirstActivate(Window, 0);
    host.PlugInMenuClick(0, Window);
    host.describePlugIn(0);
    host.showAbout(0);
    host.DoCanClose(Window, 0);
    host.DoClose(Window, 0);
    std::vector<std::string> calls;
    for (const RecordedCall& call : recordedCalls()) {
        calls.push_back("+0" + call.name);
        calls.push_back("-0" + call.name);
    }
    EXPECT_EQ(seen, calls);
    EXPECT_EQ(seen.size(), 2u * 17u);
}

// Exceptions leaving a library: the observer is told which library and which call, and the
// exception stays with the host, which goes on without that library.
struct NotAStandardException {};

// Matches the shape of the entry points this case uses: window, integer and text.
void throwStandard(void*, int32_t, const char*)
{
    throw std::runtime_error("kaputt");
}
void throwOther(void*, const char*)
{
    throw NotAStandardException{};
}
void throwLong(void*, int32_t, const char*)
{
    // A message far longer than the observer gets, ending in a byte outside ASCII.
    throw std::runtime_error(std::string(5000, 'x') + "\xE4");
}

struct FailureCase {
    const char* name;
    const char* entryPoint;
    void* function;
    std::function<void(PluginHost&)> call;
    // The 5000-character case expects exactly 999 characters, so the trailing byte is cut off.
    std::string message; // as the observer receives it
};

class FailureTest : public PluginHostTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailureTest, TheObserverNamesLibraryAndCallAndTheExceptionStaysWithTheHost)
{
    file("PLUGIN01.DLL");
    file("PLUGIN02.DLL");
    loader.exports["PLUGIN01.DLL"] = FakeExports<1>::All();
    // PLUGIN02.DLL exports only the throwing entry and loads as index 1, which the observer and
    // plugInFailed use.
    loader.exports["PLUGIN02.DLL"] = {{GetParam().entryPoint, GetParam().function}};
    std::vector<std::string> told;
    host.setFailureObserver([&told](std::size_t index, const char* entry, const std::string& text) {
        told.push_back(std::to_string(index) + " " + entry + " " + text);
    });
    host.LoadPlugIns(folder.path(), config);
    EXPECT_NO_THROW(GetParam().call(host));
    EXPECT_THAT(told,
                ElementsAre("1 " + std::string(GetParam().entryPoint) + " " + GetParam().message));
    EXPECT_TRUE(host.plugInFailed(1));
    EXPECT_FALSE(host.plugInFailed(0));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, FailureTest,
    testing::Values(
        FailureCase{"DoCreate", "_DoCreate", reinterpret_cast<void*>(&throwStandard),
                    [](PluginHost& host) { host.DoCreate(Window, 0); }, "kaputt"},
        FailureCase{"DoFirstActivate", "_DoFirstActivate", reinterpret_cast<void*>(&throwStandard),
                    [](PluginHost& host) { host.DoFirstActivate(Window, 0); }, "kaputt"},
        FailureCase{"MenuClickWithoutAStandardException", "_DoMenuClick",
                    reinterpret_cast<void*>(&throwOther),
                    [](PluginHost& host) { host.PlugInMenuClick(1, Window); },
                    "Unbekannter Fehler"},
        // A message is cut to a bounded length and read as any plug-in text.
        FailureCase{"LongMessageIsCut", "_DoClose", reinterpret_cast<void*>(&throwLong),
                    [](PluginHost& host) { host.DoClose(Window, 0); }, std::string(999, 'x')}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Each release is seen before it happens: at -0 nothing is released yet, and at -1 only index 0
// is. The refused PLUGIN02.DLL leaves no gap, so A.DLL is index 1.
TEST_F(PluginHostTest, TheLoadObserverSeesEveryLoadAndEveryReleaseBeforeItHappens)
{
    file("PLUGIN01.DLL");
    file("PLUGIN02.DLL");
    file("PLUGINS/A.DLL");
    loader.refused = {"PLUGIN02.DLL"};
    std::vector<std::string> seen;
    host.setLoadObserver([&](std::size_t index, bool loaded) {
        seen.push_back((loaded ? "+" : "-") + std::to_string(index) + " " +
                       host.plugInPath(index).substr(folder.path().size()) + " " +
                       std::to_string(loader.released.size()));
    });
    host.LoadPlugIns(folder.path(), config);
    host.UnloadPlugIns();
    EXPECT_THAT(seen, ElementsAre("+0 PLUGIN01.DLL 0", "+1 PLUGINS/A.DLL 0", "-0 PLUGIN01.DLL 0",
                                  "-1 PLUGINS/A.DLL 1"));
}

TEST_F(PluginHostTest, NotificationsReachEveryLibraryInLoadOrderWithTheirArguments)
{
    file("PLUGIN01.DLL");
    file("PLUGIN02.DLL");
    file("PLUGIN03.DLL");
    loader.exports["PLUGIN01.DLL"] = FakeExports<1>::All();
    loader.exports["PLUGIN03.DLL"] = FakeExports<3>::All(); // 02 exports nothing
    // 02 loads but exports nothing, so it receives no call.
    start();

    // DoCreate receives the window, 0, the configuration text and the address of the host's own
    // buffer.
    const std::string window =
        pointerText(Window) + " 0 " + config + " " + pointerText(host.ConfigFile());
    std::vector<RecordedCall> expected;
    for (const auto& [name, arguments] : std::vector<std::pair<std::string, std::string>>{
             {"_InformFullVersion", "1"},
             {"_InformProgrammName", "Fiskalo"},
             {"_InformProgrammInternalName", "KELTA"},
             {"_InformProgrammVersion", "2.1"},
             {"_InformProgrammArt", "1"},
             {"_InformPlugInRevision", "1 2"},
             {"_GetDLLMenu", "|"}, // both buffers arrive empty
             {"_DoCreate", window}}) {
        // Each notification goes to every library before the next one starts, so library numbers
        // alternate within each name.
        expected.push_back({1, name, arguments});
        expected.push_back({3, name, arguments});
    }
    EXPECT_EQ(recordedCalls(), expected);
}

TEST_F(PluginHostTest, EntryPointsAreLookedUpAtEveryCall)
{
    file("PLUGIN01.DLL");
    host.LoadPlugIns(folder.path(), config);
    host.DoClose(Window, 0);
    EXPECT_THAT(recordedCalls(), IsEmpty());
    // The symbol is added after loading; the next DoClose finds it with exactly one new lookup.
    loader.libraries[0]->symbols["_DoClose"] = FakeExports<1>::All()["_DoClose"];
    const int lookupsBefore = loader.lookups;
    host.DoClose(Window, 0);
    EXPECT_EQ(loader.lookups, lookupsBefore + 1);
    ASSERT_EQ(recordedCalls().size(), 1u);
    EXPECT_EQ(recordedCalls()[0].name, "_DoClose");
}

TEST_F(PluginHostTest, ConfigurationPathIsTheHostsOwnUnchangedCopy)
{
    // A 300-character folder name makes the path long.
    const std::string longFolder = std::string(300, 'k') + "/";
    std::string configFile = folder.path() + longFolder + "kelta.ini";
    file("PLUGIN01.DLL");
    loader.exports["PLUGIN01.DLL"] = FakeExports<1>::All();
    host.LoadPlugIns(folder.path(), configFile);
    const std::string passed = configFile;
    // The caller's string changes after loading; every call below must still see the earlier
    // value.
    configFile.assign("changed by the caller");

    host.DoCreate(Window, 0);
    host.DoFirstActivate(Window, 0);
    host.DoCanClose(Window, 0);
    host.DoClose(Window, 0);
    host.PlugInMenuClick(0, Window);
    host.showAbout(0);

    ASSERT_EQ(recordedCalls().size(), 6u);
    for (const RecordedCall& call : recordedCalls()) {
        EXPECT_NE(call.arguments.find(passed), std::string::npos) << call.name;
    }
    // The same buffer every time, so a library may keep the pointer.
    EXPECT_EQ(recordedCalls()[0].arguments, recordedCalls()[3].arguments);
}

// DoCanClose: asked in load order up to the first refusal; only the lowest byte counts.
struct CloseCase {
    const char* name;
    // Exports of PLUGIN00.DLL, PLUGIN01.DLL and so on, in load order.
    std::vector<std::map<std::string, void*>> libraries;
    bool mayClose;
    std::vector<int> asked;
};

class CloseQueryTest : public PluginHostTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQueryTest, AsksUntilTheFirstRefusal)
{
    for (std::size_t i = 0; i < GetParam().libraries.size(); ++i) {
        const std::string name = "PLUGIN0" + std::to_string(i) + ".DLL";
        file(name);
        loader.exports[name] = GetParam().libraries[i];
    }
    host.LoadPlugIns(folder.path(), config);
    // Asked twice: a refusal leaves no state behind, and the second query asks the same libraries
    // again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        recordedCalls().clear();
        EXPECT_EQ(host.DoCanClose(Window, 0), GetParam().mayClose);
        EXPECT_EQ(askedToClose(), GetParam().asked) << "attempt " << attempt;
    }
}

// A library whose exports are empty, so it has no _DoCanClose.
const std::map<std::string, void*> None;
std::map<std::string, void*> canCloseExport(void* function)
{
    return {{"_DoCanClose", function}};
}

// Only the low byte of the answer counts: 0x100 refuses, while 0x1FF and -1 consent. A library
// without _DoCanClose consents and is not recorded, and with no libraries the answer is true.
INSTANTIATE_TEST_SUITE_P(
    Answers, CloseQueryTest,
    testing::Values(
        CloseCase{"SecondRefusesThirdIsNotAsked",
                  {FakeExports<0>::All(), canCloseExport((void*)&FakeExports<1, 0>::DoCanClose),
                   FakeExports<2>::All()},
                  false,
                  {0, 1}},
        CloseCase{
            "WideValueWithZeroLowByteRefuses",
            {canCloseExport((void*)&FakeExports<0, 0x100>::DoCanClose), FakeExports<1>::All()},
            false,
            {0}},
        CloseCase{"AnyNonzeroLowByteConsents",
                  {canCloseExport((void*)&FakeExports<0, 0x1FF>::DoCanClose),
                   canCloseExport((void*)&FakeExports<1, -1>::DoCanClose)},
                  true,
                  {0, 1}},
        CloseCase{"MissingEntryPointConsents", {None, FakeExports<1>::All()}, true, {1}},
        CloseCase{"NoLibraries", {}, true, {}}),
    [](const testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST_F(PluginHostTest, MenuHasOneEntryPerOfferingLibraryThenSeparatorAndInstalledEntry)
{
    file("PLUGIN01.DLL");
    file("PLUGIN02.DLL");
    file("PLUGIN03.DLL");
    loader.exports["PLUGIN01.DLL"] = FakeExports<1>::All();
    loader.exports["PLUGIN03.DLL"] = FakeExports<3>::All();
    start();

    EXPECT_TRUE(menu.shown);
    using Entry = RecordingMenu::Entry;
    // Tags are load indices, so PLUGIN03.DLL is tag 2; PLUGIN02.DLL offers no entry.
    EXPECT_THAT(menu.entries,
                ElementsAre(Entry{"&Eintrag 1", "Hinweis 1", 0},
                            Entry{"&Eintrag 3", "Hinweis 3", 2}, Entry{"-", "", 0},
                            Entry{"Installierte PlugIns...",
                                  "Informationen über installierte PlugIns", InstalledPlugInsTag}));
    EXPECT_EQ(host.PlugInMenuCount(), 4u);

    host.FreePlugInMenu(menu);
    // Entries are removed last to first and then freed first to last.
    EXPECT_THAT(menu.operations, ElementsAre("remove 4", "remove 3", "remove 2", "remove 1",
                                             "free 1", "free 2", "free 3", "free 4"));
    EXPECT_EQ(host.PlugInMenuCount(), 0u);
}

TEST_F(PluginHostTest, NoLibraryLeavesTheMenuHidden)
{
    start();
    EXPECT_FALSE(menu.shown);
    EXPECT_THAT(menu.entries, IsEmpty());
    host.FreePlugInMenu(menu);
    EXPECT_THAT(menu.operations, IsEmpty());
}

// 100 entries, a separator and the installed entry make 102; the last library's tag is its index
// 99.
TEST_F(PluginHostTest, MenuHoldsEveryEntryWithAHundredOfferingLibraries)
{
    for (int i = 0; i < 100; ++i) {
        const std::string name =
            "PLUGIN" + std::string(1, char('A' + i / 10)) + std::to_string(i % 10) + ".DLL";
        file(name);
        loader.exports[name] = FakeExports<0>::All();
    }
    start();
    EXPECT_EQ(menu.entries.size(), 102u);
    EXPECT_EQ(host.PlugInMenuCount(), 102u);
    EXPECT_EQ(menu.entries[99].tag, 99);
}

TEST_F(PluginHostTest, MenuClickGoesToTheEntrysLibraryOnly)
{
    file("PLUGIN01.DLL");
    file("PLUGIN02.DLL");
    loader.exports["PLUGIN01.DLL"] = FakeExports<1>::All();
    loader.exports["PLUGIN02.DLL"] = FakeExports<2>::All();
    host.LoadPlugIns(folder.path(), config);
    // Tag 1 is index 1, that is library 2. The installed-entry tag and tags with no library, 2 and
    // 100, call nothing.
    for (int32_t tag : {1, InstalledPlugInsTag, 2, 100}) {
        host.PlugInMenuClick(tag, Window);
    }
    EXPECT_THAT(recordedCalls(),
                ElementsAre(RecordedCall{2, "_DoMenuClick", pointerText(Window) + " " + config}));
}

TEST_F(PluginHostTest, DescriptionAsksInColumnOrderWithQuestionMarksPrefilled)
{
    file("PLUGIN01.DLL");
    file("PLUGIN02.DLL");
    loader.exports["PLUGIN01.DLL"] = FakeExports<1>::All();
    host.LoadPlugIns(folder.path(), config);

    // Each field starts as "?", which the fake records as the buffer's content at the call. A
    // library without exports leaves "?" in all four.
    const PluginDescription full = host.describePlugIn(0);
    EXPECT_THAT(recordedCalls(), ElementsAre(RecordedCall{1, "_DoIdentName", "?"},
                                             RecordedCall{1, "_DoIdentVersion", "?"},
                                             RecordedCall{1, "_DoDesignedFor", "?"},
                                             RecordedCall{1, "_DoLicence", "?"}));
    EXPECT_EQ(full.identName, "Name 1");
    EXPECT_EQ(full.identVersion, "Version 1");
    EXPECT_EQ(full.filePath, folder.file("PLUGIN01.DLL"));
    EXPECT_EQ(full.designedFor, "Fuer 1");
    EXPECT_EQ(full.licence, "Lizenz 1");
    EXPECT_TRUE(full.hasAbout);

    const PluginDescription bare = host.describePlugIn(1);
    EXPECT_EQ(bare.identName, "?");
    EXPECT_EQ(bare.identVersion, "?");
    EXPECT_EQ(bare.filePath, folder.file("PLUGIN02.DLL"));
    EXPECT_EQ(bare.designedFor, "?");
    EXPECT_EQ(bare.licence, "?");
    EXPECT_FALSE(bare.hasAbout);
}

TEST_F(PluginHostTest, SwitchedOffHostLoadsNothing)
{
    file("PLUGIN01.DLL");
    host.setPlugInsDisabled(true);
    host.LoadPlugIns(folder.path(), config);
    EXPECT_THAT(loader.attempts, IsEmpty());
    EXPECT_EQ(host.PlugInCount(), 0u);
}

// Loaded first, so each operation has a library it would call if it ignored the switch.
TEST_F(PluginHostTest, SwitchedOffHostCallsNothingAndConsents)
{
    file("PLUGIN01.DLL");
    loader.exports["PLUGIN01.DLL"] = FakeExports<1, 0>::All(); // would refuse
    host.LoadPlugIns(folder.path(), config);
    ASSERT_EQ(host.PlugInCount(), 1u);

    host.setPlugInsDisabled(true);
    start();
    host.DoFirstActivate(Window, 0);
    // Disabled, the host consents without asking, even though this library would refuse.
    EXPECT_TRUE(host.DoCanClose(Window, 0));
    host.PlugInMenuClick(0, Window);
    host.DoClose(Window, 0);
    host.FreePlugInMenu(menu);
    host.UnloadPlugIns();

    EXPECT_THAT(loader.attempts, ElementsAre(folder.file("PLUGIN01.DLL"))); // the first load only
    EXPECT_THAT(recordedCalls(), IsEmpty());
    EXPECT_FALSE(menu.shown);
    // The count drops to 0 once UnloadPlugIns has run.
    EXPECT_EQ(host.PlugInCount(), 0u);
}

TEST_F(PluginHostTest, UnloadReleasesEveryLibraryInLoadOrderAndCallsNothing)
{
    file("PLUGIN01.DLL");
    file("PLUGINS/X.DLL");
    loader.exports["PLUGIN01.DLL"] = FakeExports<1>::All();
    host.LoadPlugIns(folder.path(), config);
    host.UnloadPlugIns();
    // Release runs in load order, and no entry point such as _DoClose is called on the way.
    EXPECT_THAT(loader.released,
                ElementsAre(folder.file("PLUGIN01.DLL"), folder.file("PLUGINS/X.DLL")));
    EXPECT_THAT(recordedCalls(), IsEmpty());
    EXPECT_EQ(host.PlugInCount(), 0u);
    host.DoClose(Window, 0); // nothing left to call
    EXPECT_THAT(recordedCalls(), IsEmpty());
}

TEST(PluginHostLifetime, LibrariesNotUnloadedAreReleasedWithTheHost)
{
    TemporaryFolder folder;
    folder.write("PLUGIN01.DLL", "");
    FakeLoader loader;
    {
        PluginHost host(&loader);
        host.LoadPlugIns(folder.path(), folder.file("kelta.ini"));
    }
    // Destroying the host releases any library still loaded.
    EXPECT_THAT(loader.released, ElementsAre(folder.file("PLUGIN01.DLL")));
}

} // namespace

// One library's failure is that library's alone: for every call of a run, with the first or
// the middle of three libraries throwing in it, the other two get every call they are owed
// in the same order as in a run without failures, the thrower gets nothing after the call
// that failed, and the run still ends by freeing the menu and releasing every library.
struct IsolationCase {
    std::string entryPoint;
    // The thrower is never 3, so the last library always comes after it.
    int thrower; // 1 or 2 of the libraries 1, 2, 3
};
// Lets gtest print a case readably when a test fails.
void PrintTo(const IsolationCase& failing, std::ostream* out)
{
    *out << failing.entryPoint << " throws in library " << failing.thrower;
}

// Three libraries through a whole run as the program makes it, the user's actions included.
struct IsolationRun {
    TemporaryFolder folder;
    FakeLoader loader;
    PluginHost host{&loader};
    RecordingMenu menu;
    // Entries such as "2_DoCreate": one-based library number followed by the entry point.
    std::vector<std::string> told; // library number and entry point of each failure

    // The constructor performs a whole run, from loading to releasing, so constructing it is the
    // test's action.
    IsolationRun()
    {
        recordedCalls().clear();
        host.setFailureObserver(
            [this](std::size_t index, const char* entryPoint, const std::string&) {
                // The observer's index is zero-based; adding 1 matches the library numbers of
                // FakeExports.
                told.push_back(std::to_string(index + 1) + entryPoint);
            });
        loader.exports["PLUGIN01.DLL"] = FakeExports<1>::All();
        loader.exports["PLUGIN02.DLL"] = FakeExports<2>::All();
        loader.exports["PLUGIN03.DLL"] = FakeExports<3>::All();
        // Writes one empty file per exported name, so the three libraries load as indices 0, 1 and
        // 2.
        for (const auto& [name, exports] : loader.exports) {
            folder.write(name, "");
        }
        host.LoadPlugIns(folder.path(), folder.file("kelta.ini"));
        makeCalls(CallMoment::StartUp, {host, &menu, Window});
        makeCalls(CallMoment::FirstActivation, {host, &menu, Window});
        // One click per tag, and each tag reaches its library's own entry.
        for (int32_t tag = 0; tag < 3; ++tag) {
            host.PlugInMenuClick(tag, Window);
        }
        for (std::size_t index = 0; index < 3; ++index) {
            // The installed plug-ins dialog reports its own failures, so they reach it.
            try {
                host.describePlugIn(index);
            } catch (const std::runtime_error&) {
            }
            try {
                host.showAbout(index);
            } catch (const std::runtime_error&) {
            }
        }
        EXPECT_TRUE(host.DoCanClose(Window, 0));
        makeCalls(CallMoment::Closing, {host, &menu, Window});
        host.FreePlugInMenu(menu);
        host.UnloadPlugIns();
    }

    // Reads the shared record, so it must run before another IsolationRun clears it.
    static std::vector<std::string> callsOf(int library)
    {
        std::vector<std::string> names;
        for (const RecordedCall& call : recordedCalls()) {
            if (call.library == library) {
                names.push_back(call.name);
            }
        }
        return names;
    }
};

class FailureIsolationTest : public PluginHostTest,
                             public testing::WithParamInterface<IsolationCase> {};

TEST_P(FailureIsolationTest, TheOthersGetEveryCallAndTheThrowerNoneAfterItsFailure)
{
    const IsolationCase& failing = GetParam();
    // Indexed by library number 1 to 3; index 0 is unused.
    std::vector<std::vector<std::string>> owed(4);
    {
        // A run without failures gives the calls each library is owed. It is destroyed before the
        // failing run starts.
        const IsolationRun healthy;
        EXPECT_THAT(healthy.told, IsEmpty());
        for (int n = 1; n <= 3; ++n) {
            owed[n] = IsolationRun::callsOf(n);
        }
    }
    ASSERT_NE(std::ranges::find(owed[failing.thrower], failing.entryPoint),
              owed[failing.thrower].end())
        << "the run never makes the call " << failing.entryPoint;

    // plannedFailure names the library and entry point that throw. TearDown resets it after the
    // test.
    plannedFailure() = {failing.thrower, failing.entryPoint};
    const IsolationRun run;
    for (int n = 1; n <= 3; ++n) {
        std::vector<std::string> expected = owed[n];
        if (n == failing.thrower) {
            // The thrower keeps its calls up to and including the failing one, and nothing after
            // it.
            expected.erase(std::ranges::find(expected, failing.entryPoint) + 1, expected.end());
        }
        EXPECT_EQ(IsolationRun::callsOf(n), expected) << "library " << n;
    }
    EXPECT_THAT(run.told, ElementsAre(std::to_string(failing.thrower) + failing.entryPoint));

    // A library that failed before or in _GetDLLMenu never had an entry; one that failed
    // later lost it at once. The others' entries and the dialog's entry are always there,
    // and every entry made is freed at closing.
    const auto position = [](std::string_view name) {
        // Position in EntryPointNames; only the comparison with _GetDLLMenu is used.
        return std::ranges::find(EntryPointNames, name) - EntryPointNames.begin();
    };
    const bool entryMade = position(failing.entryPoint) > position("_GetDLLMenu");
    std::vector<std::string> captions;
    for (const RecordingMenu::Entry& entry : run.menu.entries) {
        captions.push_back(entry.caption);
    }
    std::vector<std::string> expectedCaptions;
    for (int n = 1; n <= 3; ++n) {
        if (n != failing.thrower || entryMade) {
            expectedCaptions.push_back("&Eintrag " + std::to_string(n));
        }
    }
    expectedCaptions.insert(expectedCaptions.end(), {"-", "Installierte PlugIns..."});
    EXPECT_EQ(captions, expectedCaptions);
    // One-based menu position of the thrower's caption, matching the numbers in the remove
    // operations. It is used only when the entry was made.
    const std::string throwersEntry =
        std::to_string(std::ranges::find(captions, "&Eintrag " + std::to_string(failing.thrower)) -
                       captions.begin() + 1);
    std::size_t removes = 0;
    std::size_t frees = 0;
    for (const std::string& operation : run.menu.operations) {
        removes += operation.starts_with("remove ") ? 1 : 0;
        frees += operation.starts_with("free ") ? 1 : 0;
    }
    // Each caption counted once means every entry made was removed and freed exactly once.
    EXPECT_EQ(removes, captions.size()); // each entry taken out once, early or at closing
    EXPECT_EQ(frees, captions.size());
    if (entryMade) {
        EXPECT_EQ(run.menu.operations.front(), "remove " + throwersEntry)
            << "the failed library's entry was not taken out when it failed";
    }
    EXPECT_THAT(run.loader.released,
                ElementsAre(run.folder.file("PLUGIN01.DLL"), run.folder.file("PLUGIN02.DLL"),
                            run.folder.file("PLUGIN03.DLL")));
}

// Every host call, with library 1 or library 2 as thrower, so a failure before another library and
// one between two libraries are both covered.
std::vector<IsolationCase> everyCallWithEachThrower()
{
    std::vector<IsolationCase> cases;
    for (const HostCall& call : HostCalls) {
        for (const int thrower : {1, 2}) {
            cases.push_back({std::string(call.entryPoint), thrower});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryCall, FailureIsolationTest,
                         testing::ValuesIn(everyCallWithEachThrower()),
                         [](const testing::TestParamInfo<IsolationCase>& info) {
                             // The test name is the entry point without its leading underscore,
                             // plus _First or _Middle.
                             return info.param.entryPoint.substr(1) +
                                    (info.param.thrower == 1 ? "_First" : "_Middle");
                         });
