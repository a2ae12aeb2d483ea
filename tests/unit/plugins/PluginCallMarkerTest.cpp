// The marker that outlives a run which died inside a plug-in call, and what the next start
// makes of it; the switched-off list in kelta.ini.
#include "plugins/PluginCallMarker.h"

#include "plugins/SwitchedOffPlugIns.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/prctl.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

const ProcessIdentity Dead{4242, 17};
const ProcessIdentity Alive{4343, 18};

bool OnlyAliveRuns(const ProcessIdentity& process)
{
    return process == Alive;
}

class PluginCallMarkerTest : public testing::Test {
protected:
    bool exists(const std::string& path) const { return std::filesystem::exists(path); }

    TemporaryFolder folder;
};

TEST_F(PluginCallMarkerTest, ExistsOnlyWhileACallRunsAndKeepsTheInnermost)
{
    PluginCallMarker marker(folder.path(), Dead);
    EXPECT_FALSE(exists(marker.path()));
    marker.begin("/p/PLUGIN01.DLL", "_DoMenuClick");
    marker.begin("/p/PLUGINS/B.DLL", "_DoFirstActivate"); // from a nested event loop
    const std::string inner = folder.read(std::filesystem::path(marker.path()).filename());
    EXPECT_THAT(inner, HasSubstr("file=/p/PLUGINS/B.DLL\n"));
    EXPECT_THAT(inner, HasSubstr("call=_DoFirstActivate\n"));
    EXPECT_THAT(inner, HasSubstr("pid=4242\n"));
    marker.end();
    EXPECT_THAT(folder.read(std::filesystem::path(marker.path()).filename()),
                HasSubstr("call=_DoMenuClick\n"));
    marker.end();
    EXPECT_FALSE(exists(marker.path()));
}

TEST_F(PluginCallMarkerTest, TheNextStartCollectsMarkersOfDeadRunsOnly)
{
    {
        PluginCallMarker dead(folder.path(), Dead);
        dead.begin("/p/PLUGIN01.DLL", "_DoMenuClick");
        PluginCallMarker alive(folder.path(), Alive);
        alive.begin("/p/PLUGIN02.DLL", "_DoCreate");
        // Both "crash": their files stay as a dying process leaves them.
        std::filesystem::copy_file(dead.path(), folder.file("kept-dead"));
        std::filesystem::copy_file(alive.path(), folder.file("kept-alive"));
    }
    std::filesystem::rename(folder.file("kept-dead"), folder.file("PlugInAufruf-4242.txt"));
    std::filesystem::rename(folder.file("kept-alive"), folder.file("PlugInAufruf-4343.txt"));

    EXPECT_THAT(CollectDeadPluginCalls(folder.path(), OnlyAliveRuns),
                ElementsAre(DeadPluginCall{"/p/PLUGIN01.DLL", "_DoMenuClick"}));
    EXPECT_FALSE(exists(folder.file("PlugInAufruf-4242.txt"))); // asked once, not again
    EXPECT_TRUE(exists(folder.file("PlugInAufruf-4343.txt")));  // the other copy is still in it
    EXPECT_THAT(CollectDeadPluginCalls(folder.path(), OnlyAliveRuns), IsEmpty());
}

TEST_F(PluginCallMarkerTest, UnreadableMarkersAreRemovedWithoutAQuestion)
{
    folder.write("PlugInAufruf-1.txt", "garbage");
    folder.write("PlugInAufruf-2.txt", "pid=12x\nfile=/p/A.DLL\n");
    folder.write("PlugInAufruf-3.txt", std::string(64 * 1024, 'x'));
    folder.write("Other-4.txt", "pid=4242\nfile=/p/A.DLL\ncall=_DoCreate\n");
    EXPECT_THAT(CollectDeadPluginCalls(folder.path(), OnlyAliveRuns), IsEmpty());
    EXPECT_FALSE(exists(folder.file("PlugInAufruf-1.txt")));
    EXPECT_FALSE(exists(folder.file("PlugInAufruf-3.txt")));
    EXPECT_TRUE(exists(folder.file("Other-4.txt")));
}

TEST_F(PluginCallMarkerTest, TheRealCheckKnowsThisProcessRunsAndAnEndedOneDoesNot)
{
    const ProcessIdentity self = CurrentProcess();
    ASSERT_GT(self.startTicks, 0u);
    EXPECT_TRUE(ProcessRuns(self));
    EXPECT_FALSE(ProcessRuns({self.pid, self.startTicks + 1})); // the number, reused later

    // A name with blanks and parentheses does not move the fields behind it.
    char before[17] = {};
    ASSERT_EQ(prctl(PR_GET_NAME, before), 0);
    ASSERT_EQ(prctl(PR_SET_NAME, "a) 1 2 (3 4"), 0);
    const ProcessIdentity renamed = CurrentProcess();
    prctl(PR_SET_NAME, before);
    EXPECT_EQ(renamed.startTicks, self.startTicks);
}

TEST(SwitchedOffPlugIns, AddedAndRemovedInTheirOwnSectionLeavingTheRestAlone)
{
    TemporaryFolder folder;
    const std::string config = folder.file("kelta.ini");
    folder.write("kelta.ini", "[Einstellungen]\r\nnoDLL=0\r\n[MeinPlugIn]\r\nWert=1\r\n");
    ASSERT_TRUE(SwitchOffPlugIn(config, "/p/PLUGIN01.DLL"));
    ASSERT_TRUE(SwitchOffPlugIn(config, "/home/a b/PLUGINS/X=Y.DLL"));
    ASSERT_TRUE(SwitchOffPlugIn(config, "/p/PLUGIN01.DLL")); // once only
    EXPECT_THAT(ReadSwitchedOffPlugIns(config),
                ElementsAre("/p/PLUGIN01.DLL", "/home/a b/PLUGINS/X=Y.DLL"));
    ASSERT_TRUE(SwitchOnPlugIn(config, "/p/PLUGIN01.DLL"));
    EXPECT_THAT(ReadSwitchedOffPlugIns(config), ElementsAre("/home/a b/PLUGINS/X=Y.DLL"));
    const std::string text = folder.read("kelta.ini");
    EXPECT_THAT(text, HasSubstr("[Einstellungen]\r\nnoDLL=0\r\n[MeinPlugIn]\r\nWert=1\r\n"));
    EXPECT_THAT(text, HasSubstr("[Fiskalo.AbgeschaltetePlugIns]\r\nAnzahl=1\r\n"));
    EXPECT_THAT(text, testing::Not(HasSubstr("/p/PLUGIN01.DLL")));
}

} // namespace
