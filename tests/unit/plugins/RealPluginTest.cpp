// Real plug-in libraries through dlopen: the test plug-ins copied into a program folder.
#include "TestPaths.h"
#include "platform/DynamicLibrary.h"
#include "plugins/PluginHost.h"
#include "support/TemporaryFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <stdlib.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Joined to a plug-in file name by plain string concatenation in install.
const std::string Built = FISKALO_TEST_PLUGIN_DIR;

// Records each entry's caption and hint in call order. Separators are not recorded, so captions
// holds entries only.
class RecordingMenu final : public PluginMenu {
public:
    std::vector<std::string> captions;
    std::vector<std::string> hints;
    void show() override {}
    // The third argument is ignored, and a null Item is returned.
    Item addEntry(const std::string& caption, const std::string& hint, int32_t) override
    {
        captions.push_back(caption);
        hints.push_back(hint);
        return nullptr;
    }
    Item addSeparator() override { return nullptr; }
    void remove(Item) override {}
    void free(Item) override {}
};

class RealPluginTest : public testing::Test {
protected:
    // Set before any plug-in loads, so the tracing plug-ins write into trace.txt inside this
    // test's folder. The destructor unsets it so later tests start without it.
    RealPluginTest() { ::setenv("FISKALO_PLUGIN_TRACE", folder.file("trace.txt").c_str(), 1); }
    ~RealPluginTest() override { ::unsetenv("FISKALO_PLUGIN_TRACE"); }

    // Creates subfolders such as PLUGINS before copying, because copy_file does not create missing
    // directories.
    void install(const std::string& built, const std::string& as)
    {
        std::filesystem::create_directories(std::filesystem::path(folder.file(as)).parent_path());
        std::filesystem::copy_file(Built + built, folder.file(as));
    }

    // The trace lines with the config path and pointers left as they are.
    std::vector<std::string> trace() const
    {
        std::vector<std::string> lines;
        std::istringstream text(folder.read("trace.txt"));
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Declaration order matters: folder exists before the constructor body uses it, and loader is
    // built before host, which keeps its address, and is destroyed after it.
    TemporaryFolder folder;
    DlLibraryLoader loader;
    PluginHost host{&loader};
};

TEST_F(RealPluginTest, LoadsRealLibrariesSkipsTheRestAndCallsInOrder)
{
    // plugin02.dll (lower case) is loaded, PLUGIN03.DLL is not a library and is skipped, and files
    // in PLUGINS are loaded too, which gives the count of 4.
    install("TRACE.DLL", "PLUGIN01.DLL");
    install("NONE.DLL", "plugin02.dll");
    folder.write("PLUGIN03.DLL", "not a shared object\n");
    install("WIDE.DLL", "PLUGINS/WIDE.DLL");
    install("TRACE.DLL", "PLUGINS/Z.DLL");

    host.LoadPlugIns(folder.path(), folder.file("kelta.ini"));
    ASSERT_EQ(host.PlugInCount(), 4u);
    host.InformPlugInRevision(1, 2);
    RecordingMenu menu;
    host.BuildPlugInMenu(menu);
    // Plug-ins are asked in load order until one refuses: WIDE refuses, so Z gets no _DoCanClose
    // call.
    const bool mayClose = host.DoCanClose(nullptr, 0);

    EXPECT_FALSE(mayClose); // WIDE answers 0x100
    // plugin02.dll adds no caption, and the host's own entry comes last.
    EXPECT_THAT(menu.captions, ElementsAre("&Trace PLUGIN01.DLL", "&Trace WIDE.DLL", "&Trace Z.DLL",
                                           "Installierte PlugIns..."));
    const std::vector<std::string> lines = trace();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "PLUGIN01.DLL _InformPlugInRevision 1 2");
    EXPECT_EQ(lines[1], "WIDE.DLL _InformPlugInRevision 1 2");
    EXPECT_EQ(lines[2], "Z.DLL _InformPlugInRevision 1 2");
    EXPECT_EQ(lines[3], "PLUGIN01.DLL _GetDLLMenu");
    EXPECT_THAT(lines[6],
                HasSubstr("PLUGIN01.DLL _DoCanClose (nil) 0 " + folder.file("kelta.ini")));
    EXPECT_THAT(lines[7], HasSubstr("WIDE.DLL _DoCanClose")); // Z is not asked

    // Indices follow load order: 0 is PLUGIN01.DLL and 1 is plugin02.dll.
    const PluginDescription bare = host.describePlugIn(1);
    EXPECT_EQ(bare.filePath, folder.file("plugin02.dll"));
    EXPECT_EQ(bare.identName, "?");
    EXPECT_FALSE(bare.hasAbout);
    const PluginDescription traced = host.describePlugIn(0);
    EXPECT_EQ(traced.identName, "Trace PLUGIN01.DLL");
    EXPECT_EQ(traced.licence, "Nur für Tests");
    EXPECT_TRUE(traced.hasAbout);
}

// The marker appears only after loading, and the answer changes between the two calls, so the
// plug-in is asked again on every DoCanClose.
TEST_F(RealPluginTest, RefusalFollowsTheMarkerFile)
{
    install("TRACE.DLL", "PLUGIN01.DLL");
    host.LoadPlugIns(folder.path(), folder.file("kelta.ini"));
    folder.write("PLUGIN01.DLL.refuse", "");
    EXPECT_FALSE(host.DoCanClose(nullptr, 0));
    std::filesystem::remove(folder.file("PLUGIN01.DLL.refuse"));
    EXPECT_TRUE(host.DoCanClose(nullptr, 0));
}

TEST_F(RealPluginTest, OnlyTheFirstHundredOfAHundredAndOneLoad)
{
    // Writes PLUGIN00 to PLUGIN99, with the tens digit as a character: i = 7 gives "0" + "7",
    // which is PLUGIN07.
    for (int i = 0; i < 100; ++i) {
        install("NONE.DLL",
                "PLUGIN" + std::string(1, char('0' + i / 10)) + std::to_string(i % 10) + ".DLL");
    }
    // This 101st file is the one left out: index 99 is still PLUGIN99.DLL.
    install("NONE.DLL", "PLUGINS/A.DLL");
    host.LoadPlugIns(folder.path(), folder.file("kelta.ini"));
    ASSERT_EQ(host.PlugInCount(), 100u);
    EXPECT_EQ(host.describePlugIn(99).filePath, folder.file("PLUGIN99.DLL"));
    host.UnloadPlugIns();
    EXPECT_EQ(host.PlugInCount(), 0u);
}

TEST_F(RealPluginTest, TextsThatAreMissingOrUnterminatedAreSafe)
{
    // SILENT.DLL writes no text, and FLOOD.DLL fills every byte of its buffers without a NUL.
    install("SILENT.DLL", "PLUGIN01.DLL");
    install("FLOOD.DLL", "PLUGIN02.DLL");
    host.LoadPlugIns(folder.path(), folder.file("kelta.ini"));
    RecordingMenu menu;
    host.BuildPlugInMenu(menu);

    // Writing nothing: the menu shows the file name, the dialog "?".
    ASSERT_EQ(menu.captions.size(), 3u);
    EXPECT_EQ(menu.captions[0], "PLUGIN01.DLL");
    EXPECT_EQ(host.describePlugIn(0).identName, "?");
    EXPECT_EQ(host.describePlugIn(0).licence, "?");
    // No NUL at all: cut at the buffer's last byte.
    EXPECT_EQ(menu.captions[1], std::string(MenuTextSize - 1, 'C'));
    const PluginDescription flooded = host.describePlugIn(1);
    EXPECT_EQ(flooded.identName, std::string(InfoTextSize - 1, 'N'));
    EXPECT_EQ(flooded.licence, std::string(InfoTextSize - 1, 'L'));
}

// A plug-in written for Windows hands over Windows-1252 bytes; UTF-8 texts stay as they are.
TEST_F(RealPluginTest, WindowsCodePageTextsShowTheirUmlauts)
{
    install("CP1252.DLL", "PLUGIN01.DLL");
    host.LoadPlugIns(folder.path(), folder.file("kelta.ini"));
    RecordingMenu menu;
    host.BuildPlugInMenu(menu);
    // The plug-in's own entry plus the host's entry.
    ASSERT_EQ(menu.captions.size(), 2u);
    EXPECT_EQ(menu.captions[0], "&Größe");
    EXPECT_EQ(menu.hints[0], "Größe € berücksichtigen");
    const PluginDescription description = host.describePlugIn(0);
    EXPECT_EQ(description.identName, "Größe");
    EXPECT_EQ(description.licence, "Größe");
    // A field the plug-in leaves unwritten shows as "?".
    EXPECT_EQ(description.identVersion, "?");
}

} // namespace
