// The marker that outlives a run which died inside a plug-in call, and what the next start
// makes of it; the switched-off list in kelta.ini.
#include "plugins/PluginCallMarker.h"

#include "FakeLibraries.h"
#include "TestPaths.h"
#include "platform/DynamicLibrary.h"
#include "platform/RunEndSigns.h"
#include "plugins/PluginHost.h"
#include "plugins/SwitchedOffPlugIns.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

// Each identity pairs a process number with its start ticks, so a run is known by both. Dead's
// number 4242 is the one that appears in the marker name PlugInAufruf-4242.txt that later tests
// plant and rename.
const ProcessIdentity Dead{4242, 17};
const ProcessIdentity Alive{4343, 18};

// Liveness check handed to collectDeadPluginCalls: only the Alive identity counts as running.
// Dead's marker is therefore collected and Alive's is left in place.
bool onlyAliveRuns(const ProcessIdentity& process)
{
    return process == Alive;
}

// Each test gets a fresh TemporaryFolder, which is the data folder the markers are written into
// and collected from.
class PluginCallMarkerTest : public testing::Test {
protected:
    // Takes a full path. Tests pass marker.path() or folder.file(...), never a bare name.
    bool exists(const std::string& path) const { return std::filesystem::exists(path); }

    TemporaryFolder folder;
};

// Markers nest like a stack. After two begins the file names the inner call, after one end it
// names the outer call again, and after the last end the file is gone.
TEST_F(PluginCallMarkerTest, ExistsOnlyWhileACallRunsAndKeepsTheInnermost)
{
    PluginCallMarker marker(folder.path(), Dead);
    EXPECT_FALSE(exists(marker.path()));
    marker.begin("/p/PLUGIN01.DLL", "_DoMenuClick");
    marker.begin("/p/PLUGINS/B.DLL", "_DoFirstActivate"); // from a nested event loop
    // marker.path() is absolute, while folder.read takes a name relative to the folder, hence the
    // filename() step.
    const std::string inner = folder.read(std::filesystem::path(marker.path()).filename());
    EXPECT_THAT(inner, HasSubstr("file=/p/PLUGINS/B.DLL\n"));
    EXPECT_THAT(inner, HasSubstr("call=_DoFirstActivate\n"));
    EXPECT_THAT(inner, HasSubstr("pid=4242\n"));
    // The first end rewrites the file with the outer call's details instead of deleting it. A run
    // that died after returning from the nested call would still point at _DoMenuClick.
    marker.end();
    EXPECT_THAT(folder.read(std::filesystem::path(marker.path()).filename()),
                HasSubstr("call=_DoMenuClick\n"));
    // Only the end that matches the outermost begin removes the file.
    marker.end();
    EXPECT_FALSE(exists(marker.path()));
}

// Collection keeps markers of runs that still run and removes markers of runs that do not, so a
// marker is reported once.
TEST_F(PluginCallMarkerTest, TheNextStartCollectsMarkersOfDeadRunsOnly)
{
    {
        // The copies are taken while both calls are still open, so they hold the text a process
        // killed mid-call would leave behind. They are renamed to marker names only after both
        // writers are gone.
        PluginCallMarker dead(folder.path(), Dead);
        dead.begin("/p/PLUGIN01.DLL", "_DoMenuClick");
        PluginCallMarker alive(folder.path(), Alive);
        alive.begin("/p/PLUGIN02.DLL", "_DoCreate");
        // Both "crash": their files stay as a dying process leaves them.
        std::filesystem::copy_file(dead.path(), folder.file("kept-dead"));
        std::filesystem::copy_file(alive.path(), folder.file("kept-alive"));
    }
    // Markers are named PlugInAufruf-<pid>.txt; collection finds them by that pattern.
    std::filesystem::rename(folder.file("kept-dead"), folder.file("PlugInAufruf-4242.txt"));
    std::filesystem::rename(folder.file("kept-alive"), folder.file("PlugInAufruf-4343.txt"));

    // Only Dead's call comes back. Alive's run may still be inside its call, so its marker is
    // neither reported nor touched.
    EXPECT_THAT(collectDeadPluginCalls(folder.path(), onlyAliveRuns),
                ElementsAre(DeadPluginCall{"/p/PLUGIN01.DLL", "_DoMenuClick"}));
    EXPECT_FALSE(exists(folder.file("PlugInAufruf-4242.txt"))); // asked once, not again
    EXPECT_TRUE(exists(folder.file("PlugInAufruf-4343.txt")));  // the other copy is still in it
    // The second start finds nothing, because the first collection deleted the marker it reported.
    EXPECT_THAT(collectDeadPluginCalls(folder.path(), onlyAliveRuns), IsEmpty());
}

// Files with the marker prefix whose content cannot be parsed are deleted without producing a
// DeadPluginCall. A file under another name is not looked at even when its text is a valid marker.
TEST_F(PluginCallMarkerTest, UnreadableMarkersAreRemovedWithoutAQuestion)
{
    folder.write("PlugInAufruf-1.txt", "garbage");
    // A pid with trailing characters does not count as a number, and this marker has no call= line
    // either.
    folder.write("PlugInAufruf-2.txt", "pid=12x\nfile=/p/A.DLL\n");
    // 64 KiB of one character is not taken for a marker.
    folder.write("PlugInAufruf-3.txt", std::string(64 * 1024, 'x'));
    // The content is valid, but the name does not start with PlugInAufruf-, so collection must
    // leave the file alone.
    folder.write("Other-4.txt", "pid=4242\nfile=/p/A.DLL\ncall=_DoCreate\n");
    EXPECT_THAT(collectDeadPluginCalls(folder.path(), onlyAliveRuns), IsEmpty());
    EXPECT_FALSE(exists(folder.file("PlugInAufruf-1.txt")));
    EXPECT_FALSE(exists(folder.file("PlugInAufruf-3.txt")));
    EXPECT_TRUE(exists(folder.file("Other-4.txt")));
}

// What another user or a stale run may have left under a marker's name.
struct PlantedEntry {
    // Used as the test name suffix by the name generator of INSTANTIATE_TEST_SUITE_P.
    const char* name;
    // Creates whatever should sit at the marker's path. It runs twice: once before the writer and
    // once before the collection, because the writer may have replaced the entry.
    std::function<void(TemporaryFolder&, const std::string& marker)> plant;
    // The exact list collectDeadPluginCalls must return for this entry. It is empty when the entry
    // must be dropped as no marker.
    std::vector<DeadPluginCall> collected;
    // True only where plant itself writes the target. For a dangling link it must stay false,
    // which proves the writer created nothing through the link.
    bool targetCreated; // the file a link pointed at exists afterwards
};

// Inherits the fixture's TemporaryFolder and adds the PlantedEntry parameter.
class PlantedMarkerTest : public PluginCallMarkerTest,
                          public testing::WithParamInterface<PlantedEntry> {};

TEST_P(PlantedMarkerTest, NeitherWritingNorCollectingIsMisled)
{
    // The same path a PluginCallMarker for Dead (pid 4242) writes, so the planted entry is exactly
    // in the writer's way.
    const std::string marker = folder.file("PlugInAufruf-4242.txt");
    const std::string target = folder.file("target.txt");
    GetParam().plant(folder, marker);

    // Writing: no link followed, no wait on a pipe; the call runs all the same.
    {
        // begin and end must return normally whatever is planted. A FIFO would block an open for
        // reading or writing that has no partner.
        PluginCallMarker writer(folder.path(), Dead);
        writer.begin("/p/PLUGIN01.DLL", "_DoCreate");
        writer.end();
    }
    EXPECT_EQ(std::filesystem::exists(target), GetParam().targetCreated);
    // Only when the link pointed at a real file: its content must still be the planted text, not a
    // marker.
    if (std::filesystem::is_regular_file(target)) {
        EXPECT_EQ(folder.read("target.txt"), "not a marker"); // left unchanged
    }
    // Planted again because the writer's end may have removed or replaced the entry.
    GetParam().plant(folder, marker); // again, for the next start
    EXPECT_EQ(collectDeadPluginCalls(folder.path(), onlyAliveRuns), GetParam().collected);
    // symlink_status does not follow links, so a dangling link still counts as present here. The
    // error_code overload reports a vanished entry as not_found instead of throwing.
    std::error_code error;
    EXPECT_FALSE(std::filesystem::symlink_status(marker, error).type() !=
                 std::filesystem::file_type::not_found)
        << "the entry is removed";
}

// The link target is named relative to the folder through folder.file.
const std::string LinkTarget = "target.txt";

INSTANTIATE_TEST_SUITE_P(
    Entries, PlantedMarkerTest,
    testing::Values(
        PlantedEntry{"DanglingLink",
                     [](TemporaryFolder& folder, const std::string& marker) {
                         // create_symlink fails on an existing entry, and plant runs twice, so the
                         // old entry is removed first.
                         std::filesystem::remove(marker);
                         std::filesystem::remove(folder.file(LinkTarget));
                         // The link points at a file that does not exist, so writing through it
                         // would create target.txt.
                         std::filesystem::create_symlink(folder.file(LinkTarget), marker);
                     },
                     {},
                     false},
        PlantedEntry{"LinkToAMarkerLikeFile",
                     [](TemporaryFolder& folder, const std::string& marker) {
                         std::filesystem::remove(marker);
                         // This is the text that the check on the target compares against after
                         // the writer has run.
                         folder.write(LinkTarget, "not a marker");
                         std::filesystem::create_symlink(folder.file(LinkTarget), marker);
                     },
                     {},
                     true},
        PlantedEntry{"Fifo",
                     [](TemporaryFolder&, const std::string& marker) {
                         std::filesystem::remove(marker);
                         // A fatal assertion inside this void lambda only leaves the lambda; the
                         // test then goes on with whatever exists at the path.
                         ASSERT_EQ(::mkfifo(marker.c_str(), 0600), 0);
                     },
                     {},
                     false},
        PlantedEntry{"Folder",
                     [](TemporaryFolder&, const std::string& marker) {
                         std::filesystem::remove(marker);
                         // A directory at the marker path can be neither written as a file nor
                         // read as a marker.
                         std::filesystem::create_directory(marker);
                     },
                     {},
                     false},
        // A path with a line break gives one file= line; a second one makes the marker void.
        PlantedEntry{"RepeatedKey",
                     [](TemporaryFolder& folder, const std::string&) {
                         // Two file= lines make the whole marker void: nothing is collected, and
                         // the file is still removed.
                         folder.write("PlugInAufruf-4242.txt",
                                      "pid=4242\nstart=17\nfile=/p/A.DLL\ncall=_DoCreate\n"
                                      "file=/other/PLUGIN09.DLL\n");
                     },
                     {},
                     false},
        PlantedEntry{"StaleMarkerOfADeadRunWithoutASign",
                     [](TemporaryFolder& folder, const std::string&) {
                         folder.write("PlugInAufruf-4242.txt",
                                      "pid=4242\nstart=17\nfile=/p/A\\\\B\\nfile=x.DLL\ncall="
                                      "_DoCreate\n");
                     },
                     {DeadPluginCall{"/p/A\\B\nfile=x.DLL", "_DoCreate"}},
                     false},
        PlantedEntry{"CrashOutsideACall",
                     [](TemporaryFolder& folder, const std::string&) {
                         // The call= value is empty and the line ende=absturz:11 is present. The
                         // record carries an empty call, RunEnd::Crash and the number after the
                         // colon.
                         folder.write(
                             "PlugInAufruf-4242.txt",
                             "pid=4242\nstart=17\nfile=/p/A.DLL\ncall=\nende=absturz:11\n");
                     },
                     {DeadPluginCall{"/p/A.DLL", "", RunEnd::Crash, 11}},
                     false},
        PlantedEntry{"EndedFromOutside",
                     [](TemporaryFolder& folder, const std::string&) {
                         // A line ende=signal:<n> becomes RunEnd::Ended with n as the number,
                         // while the call name is kept.
                         folder.write("PlugInAufruf-4242.txt",
                                      "pid=4242\nstart=17\nfile=/p/A.DLL\n"
                                      "call=_DoMenuClick\nende=signal:15\n");
                     },
                     {DeadPluginCall{"/p/A.DLL", "_DoMenuClick", RunEnd::Ended, 15}},
                     false},
        PlantedEntry{"ExitInsideACallIsThePlugInsOwn",
                     [](TemporaryFolder& folder, const std::string&) {
                         // A line ende=exit becomes RunEnd::Exited with number 0.
                         folder.write("PlugInAufruf-4242.txt", "pid=4242\nstart=17\nfile=/p/A.DLL\n"
                                                               "call=_DoMenuClick\nende=exit\n");
                     },
                     {DeadPluginCall{"/p/A.DLL", "_DoMenuClick", RunEnd::Exited, 0}},
                     false},
        PlantedEntry{"UnknownEscapeIsNoMarker",
                     [](TemporaryFolder& folder, const std::string&) {
                         // In the file the value holds backslash-x, which is no known escape, so
                         // the whole marker is rejected and removed.
                         folder.write("PlugInAufruf-4242.txt",
                                      "pid=4242\nstart=17\nfile=/p/A\\x.DLL\ncall=_DoCreate\n");
                     },
                     {},
                     false}),
    [](const testing::TestParamInfo<PlantedEntry>& info) { return info.param.name; });

// The writer escapes a path so that it stays one line, and collection decodes it back byte for
// byte.
TEST_F(PluginCallMarkerTest, ALineBreakInAPathStaysInItsValue)
{
    // The path holds a backslash, a line break followed by text that looks like a key, and a
    // trailing carriage return.
    const std::string path = "/p/a\\b\nfile=/other/PLUGIN09.DLL\r";
    {
        PluginCallMarker writer(folder.path(), Dead);
        writer.begin(path, "_DoMenuClick");
        // Copied while the call is open, as in the collection test, because the writer's end or
        // destruction may remove its file.
        std::filesystem::copy_file(writer.path(), folder.file("kept"));
    }
    const std::string text = folder.read("kept");
    // The backslash is doubled, the line break becomes \n and the carriage return becomes \r. A
    // forged file= therefore never starts a line of its own.
    EXPECT_THAT(text, HasSubstr("file=/p/a\\\\b\\nfile=/other/PLUGIN09.DLL\\r\n"));
    std::filesystem::rename(folder.file("kept"), folder.file("PlugInAufruf-4242.txt"));
    // Decoding the escaped value gives back the exact original path, carriage return included.
    EXPECT_THAT(collectDeadPluginCalls(folder.path(), onlyAliveRuns),
                ElementsAre(DeadPluginCall{path, "_DoMenuClick"}));
    // An ordinary path is written exactly as it is.
    EXPECT_EQ(escapeMarkerValue("/home/anna/PLUGINS/Ä b=c.DLL"), "/home/anna/PLUGINS/Ä b=c.DLL");
}

// RunEndSigns works through static calls, so its slots are shared by the whole test process; the
// test forgets both slots before it ends. Ranges are half-open: 0x1fff is slot 3, while 0x2000 is
// the start of slot 7's range.
TEST(RunEndSigns, AnAddressIsFoundInTheRangesOfItsLibraryOnly)
{
    // Slot 3 owns two separate ranges, and an address in either one maps to it.
    ASSERT_TRUE(RunEndSigns::remember(3, {{0x1000, 0x2000}, {0x5000, 0x5100}}, "file=/p/A\n"));
    ASSERT_TRUE(RunEndSigns::remember(7, {{0x2000, 0x3000}}, "file=/p/B\n"));
    EXPECT_EQ(RunEndSigns::slotOf(0x1000), 3);
    EXPECT_EQ(RunEndSigns::slotOf(0x1fff), 3);
    EXPECT_EQ(RunEndSigns::slotOf(0x2000), 7);
    EXPECT_EQ(RunEndSigns::slotOf(0x50ff), 3);
    // 0x5100 is the end of slot 3's second range and is already outside it.
    EXPECT_EQ(RunEndSigns::slotOf(0x5100), -1);
    // Address 0 lies in no range and gives -1, the value for "no slot".
    EXPECT_EQ(RunEndSigns::slotOf(0), -1);
    RunEndSigns::forget(3);
    // After forget, slot 3's addresses map to no slot.
    EXPECT_EQ(RunEndSigns::slotOf(0x1000), -1);
    RunEndSigns::forget(7);
    // Slot number MaxLibraries itself is refused, and remember reports that with false.
    EXPECT_FALSE(RunEndSigns::remember(int(RunEndSigns::MaxLibraries), {{1, 2}}, "x"));
}

// Each entry is stamped when it is switched off. switchOnChangedPlugIns returns the entries whose
// file differs from its stamp and removes them from the list. An entry whose file no longer exists
// stays off.
TEST(SwitchedOffPlugIns, AFileChangedSinceItWasSwitchedOffIsSwitchedOnAgain)
{
    TemporaryFolder folder;
    const std::string config = folder.file("kelta.ini");
    folder.write("A.DLL", "first build");
    folder.write("B.DLL", "unchanged");
    ASSERT_TRUE(switchOffPlugIn(config, folder.file("A.DLL")));
    ASSERT_TRUE(switchOffPlugIn(config, folder.file("B.DLL")));
    ASSERT_TRUE(switchOffPlugIn(config, folder.file("GONE.DLL")));
    // Right after switching off, nothing differs from its stamp.
    EXPECT_THAT(switchOnChangedPlugIns(config), IsEmpty());

    // Rebuilt: same size, a later modification time.
    folder.write("A.DLL", "other build");
    // Both builds are the same length, so only the time differs. Setting it explicitly keeps it
    // apart from the stamp even when the rewrite lands within the same clock tick.
    std::filesystem::last_write_time(folder.file("A.DLL"),
                                     std::filesystem::last_write_time(folder.file("B.DLL")) +
                                         std::chrono::seconds(5));
    // A is switched on again. B is unchanged and GONE.DLL has no file, so both stay on the list.
    EXPECT_THAT(switchOnChangedPlugIns(config), ElementsAre(folder.file("A.DLL")));
    EXPECT_THAT(readSwitchedOffPlugIns(config),
                ElementsAre(folder.file("B.DLL"), folder.file("GONE.DLL")));
    // A path switched off without a stamp (an older kelta.ini) stays off.
    folder.write("kelta.ini", "[Fiskalo.AbgeschaltetePlugIns]\r\nAnzahl=1\r\nDatei1=" +
                                  folder.file("A.DLL") + "\r\n");
    // An entry without a stamp has nothing to compare against, so it never counts as changed.
    EXPECT_THAT(switchOnChangedPlugIns(config), IsEmpty());
    EXPECT_THAT(readSwitchedOffPlugIns(config), ElementsAre(folder.file("A.DLL")));
}

// processRuns compares the start ticks as well as the number, so a reused process number with
// other start ticks is not the same run.
TEST_F(PluginCallMarkerTest, TheRealCheckKnowsThisProcessRunsAndAnEndedOneDoesNot)
{
    const ProcessIdentity self = currentProcess();
    // Zero start ticks would make the comparison below meaningless.
    ASSERT_GT(self.startTicks, 0u);
    EXPECT_TRUE(processRuns(self));
    EXPECT_FALSE(processRuns({self.pid, self.startTicks + 1})); // the number, reused later

    // A name with blanks and parentheses does not move the fields behind it.
    char before[17] = {};
    // PR_GET_NAME writes at most 16 bytes including the terminator, which the 17-byte zeroed
    // buffer holds.
    ASSERT_EQ(prctl(PR_GET_NAME, before), 0);
    ASSERT_EQ(prctl(PR_SET_NAME, "a) 1 2 (3 4"), 0);
    const ProcessIdentity renamed = currentProcess();
    // The old name is restored before the comparison, so a failing assertion does not leave the
    // process renamed.
    prctl(PR_SET_NAME, before);
    EXPECT_EQ(renamed.startTicks, self.startTicks);
}

// The list lives in its own section of kelta.ini, with an Anzahl count and numbered Datei entries,
// written with CRLF line ends. The other sections survive every change byte for byte.
TEST(SwitchedOffPlugIns, AddedAndRemovedInTheirOwnSectionLeavingTheRestAlone)
{
    TemporaryFolder folder;
    const std::string config = folder.file("kelta.ini");
    folder.write("kelta.ini", "[Einstellungen]\r\nnoDLL=0\r\n[MeinPlugIn]\r\nWert=1\r\n");
    ASSERT_TRUE(switchOffPlugIn(config, "/p/PLUGIN01.DLL"));
    ASSERT_TRUE(switchOffPlugIn(config, "/home/a b/PLUGINS/X=Y.DLL"));
    // Switching off a path that is already on the list succeeds without adding it a second time.
    ASSERT_TRUE(switchOffPlugIn(config, "/p/PLUGIN01.DLL")); // once only
    EXPECT_THAT(readSwitchedOffPlugIns(config),
                ElementsAre("/p/PLUGIN01.DLL", "/home/a b/PLUGINS/X=Y.DLL"));
    // Removing an entry renumbers the rest, so Anzahl drops to 1.
    ASSERT_TRUE(switchOnPlugIn(config, "/p/PLUGIN01.DLL"));
    EXPECT_THAT(readSwitchedOffPlugIns(config), ElementsAre("/home/a b/PLUGINS/X=Y.DLL"));
    const std::string text = folder.read("kelta.ini");
    EXPECT_THAT(text, HasSubstr("[Einstellungen]\r\nnoDLL=0\r\n[MeinPlugIn]\r\nWert=1\r\n"));
    EXPECT_THAT(text, HasSubstr("[Fiskalo.AbgeschaltetePlugIns]\r\nAnzahl=1\r\n"));
    EXPECT_THAT(text, testing::Not(HasSubstr("/p/PLUGIN01.DLL")));
}

// Any byte string a file name can hold comes back from kelta.ini as it went in, and no two
// of them are taken for each other.
TEST(SwitchedOffPlugIns, EveryFileNameReadsBackExactly)
{
    // Ten of the twelve paths need escaping or exact byte handling. Comparing the whole vector
    // also shows that /p/%41.DLL and /p/A.DLL stay distinct.
    TemporaryFolder folder;
    const std::string config = folder.file("kelta.ini");
    const std::vector<std::string> paths = {
        "/p/A\nB.DLL", "/p/A B.DLL",      "/p/A\rB.DLL",   "/p/A\r\nB.DLL",
        "/p/A B.DLL ", "/p/A\tB.DLL",     "/p/%41.DLL",    "/p/A.DLL",
        "/p/\xE4.DLL", "/p/\xC3\xA4.DLL", "/p/;x#y=z.DLL", "/p/\"A.DLL\"",
    };
    for (const std::string& path : paths) {
        ASSERT_TRUE(switchOffPlugIn(config, path)) << path;
    }
    // Order is kept: paths read back in the order they were switched off.
    EXPECT_EQ(readSwitchedOffPlugIns(config), paths);
    // Plain names stay readable in the file; the first one is stored escaped.
    const std::string text = folder.read("kelta.ini");
    // A value that needs escaping starts with % and writes the awkward byte as %XX. Here the line
    // break becomes %0A.
    EXPECT_THAT(text, HasSubstr("Datei1=%/p/A%0AB.DLL\r\n"));
    EXPECT_THAT(text, HasSubstr("Datei2=/p/A B.DLL\r\n"));
    // The tenth path, the two UTF-8 bytes, is written raw; only the lone byte before it had to be
    // kept exact as well.
    EXPECT_THAT(text, HasSubstr("Datei10=/p/\xC3\xA4.DLL\r\n"));
    // The path given to switchOnPlugIn is the unescaped one, and it matches the escaped entry.
    ASSERT_TRUE(switchOnPlugIn(config, "/p/A\nB.DLL"));
    EXPECT_EQ(readSwitchedOffPlugIns(config),
              std::vector<std::string>(paths.begin() + 1, paths.end()));
    // A damaged escape stands for no file at all.
    folder.write("kelta.ini", "[Fiskalo.AbgeschaltetePlugIns]\r\nAnzahl=2\r\nDatei1=%/p/A%0\r\n"
                              "Datei2=%/p/B%0A.DLL\r\n");
    // Datei1 ends inside an escape and is dropped, although Anzahl says 2. Datei2 decodes %0A to a
    // line break.
    EXPECT_THAT(readSwitchedOffPlugIns(config), ElementsAre("/p/B\n.DLL"));
}

// A run dies in a plug-in whose name holds a line break: the next start switches that one
// off for good, and the plug-in beside it whose name has a blank in its place still loads.
TEST_F(PluginCallMarkerTest, ACrashingPluginWithALineBreakInItsNameStaysOff)
{
    // The folder of the built test plug-ins, given by the build. NONE.DLL is copied under two
    // names.
    const std::string built = FISKALO_TEST_PLUGIN_DIR;
    std::filesystem::create_directories(folder.file("PLUGINS"));
    // The two names differ only in one byte, a line break against a blank, so any loss in escaping
    // would merge them.
    const std::string crashing = folder.file("PLUGINS/A\nB.DLL");
    const std::string beside = folder.file("PLUGINS/A B.DLL");
    std::filesystem::copy_file(built + "NONE.DLL", crashing);
    std::filesystem::copy_file(built + "NONE.DLL", beside);
    const std::string config = folder.file("kelta.ini");
    {
        PluginCallMarker writer(folder.path(), Dead);
        writer.begin(crashing, "_DoCreate");
        std::filesystem::copy_file(writer.path(), folder.file("kept"));
    }
    std::filesystem::rename(folder.file("kept"), folder.file("PlugInAufruf-4242.txt"));

    // On the first start the marker is collected and the plug-in is switched off. On the second
    // start no marker is left, and the plug-in stays off only through kelta.ini.
    for (int start = 1; start <= 2; ++start) {
        for (const DeadPluginCall& dead : collectDeadPluginCalls(folder.path(), onlyAliveRuns)) {
            ASSERT_EQ(dead.pluginPath, crashing);
            ASSERT_TRUE(switchOffPlugIn(config, dead.pluginPath));
        }
        // The file has not changed since it was switched off, so no start switches it on again.
        EXPECT_THAT(switchOnChangedPlugIns(config), IsEmpty()) << "start " << start;
        // The real loader, so both copies are actually loaded or skipped on disk.
        DlLibraryLoader loader;
        PluginHost host(&loader);
        host.setSwitchedOff(readSwitchedOffPlugIns(config));
        host.LoadPlugIns(folder.path(), config);
        // Only the plug-in whose name has the blank loads; the switched-off path does not match
        // it.
        ASSERT_EQ(host.PlugInCount(), 1u) << "start " << start;
        EXPECT_EQ(host.plugInPath(0), beside);
        EXPECT_THAT(host.switchedOffPlugIns(), ElementsAre(crashing));
    }
}

// Whether the folder the run was started from held anything while a plug-in call ran.
std::string watchedFolder;
// Set by the plug-in function during the call. It is preset to true before the call, so a call
// that never happens fails the check too.
bool somethingInWatchedFolder = false;
// Exported as _InformFullVersion and run inside the host's call, while any marker for that call
// would exist.
void watchFolderDuringCall(int32_t)
{
    somethingInWatchedFolder = !std::filesystem::is_empty(watchedFolder);
}

// A run without a data folder (it belongs to another user) keeps no marker, and above all
// none in the folder it was started from.
TEST_F(PluginCallMarkerTest, NoFolderKeepsNoMarkerInTheCurrentOne)
{
    std::filesystem::create_directories(folder.file("program"));
    std::filesystem::create_directories(folder.file("cwd"));
    folder.write("program/PLUGIN01.DLL", "");
    FakeLoader loader;
    loader.exports["PLUGIN01.DLL"]["_InformFullVersion"] =
        reinterpret_cast<void*>(&watchFolderDuringCall);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.file("cwd"));
    watchedFolder = folder.file("cwd");
    {
        PluginHost host(&loader);
        // An empty data folder means this run keeps no marker.
        markPluginCalls(host, "");
        // An empty configuration path as well, so no relative path can land in the current folder.
        host.LoadPlugIns(folder.file("program/"), "");
        ASSERT_EQ(host.PlugInCount(), 1u);
        somethingInWatchedFolder = true;
        // The one call during which a marker would exist if one were written.
        host.InformFullVersion(1);
    }
    // The old current folder is restored before the assertions, so a failure does not leave later
    // tests in a folder that the fixture deletes.
    std::filesystem::current_path(before);
    EXPECT_FALSE(somethingInWatchedFolder) << "a marker was written into the current folder";
    EXPECT_TRUE(std::filesystem::is_empty(folder.file("cwd")));
}

} // namespace
