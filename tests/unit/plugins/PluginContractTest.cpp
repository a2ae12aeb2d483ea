// Names that only look like entry points, C++ names of entry points, and which file names
// the program loads.
#include "plugins/PluginContract.h"

#include "plugins/HostProfile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

// Matches a record whose exported name and meant entry point are both as given.
MATCHER_P2(Meant, exported, meant, "")
{
    return arg.exported == exported && arg.meant == meant;
}

// Each lookalike is mapped to one entry point: another spelling, an extra trailing letter, a
// longer ending, or a shorter name.
TEST(nearEntryPoints, NamesTheNearestEntryPointForEachLookalike)
{
    EXPECT_THAT(nearEntryPoints({"_DoLicense", "_GetDLLMenue", "_DoMenuClicked", "_InformVersion"}),
                ElementsAre(Meant("_DoLicense", "_DoLicence"), Meant("_GetDLLMenue", "_GetDLLMenu"),
                            Meant("_DoMenuClicked", "_DoMenuClick"),
                            Meant("_InformVersion", "_InformFullVersion")));
}

// Exact entry points, names that differ only in case, and names not shaped like an entry point
// give no lookalike.
TEST(nearEntryPoints, LeavesEntryPointsMisspellingsAndOtherNamesAlone)
{
    // Exact names are fine; case variants are the misspelling check's; other prefixes are
    // the author's own functions.
    EXPECT_THAT(nearEntryPoints({"_DoCreate", "_GetDllMenu", "_docreate", "helper", "DoCreateX",
                                 "_Zfoo", "_do_create"}),
                IsEmpty());
    // The case variant is reported by misspeltEntryPoints instead, so the two checks do not report
    // the same name twice.
    EXPECT_THAT(misspeltEntryPoints({"_GetDllMenu"}),
                ElementsAre(Meant("_GetDllMenu", "_GetDLLMenu")));
}

TEST(mangledEntryPoints, FindsEntryPointsUnderTheirCppNames)
{
    // The length prefixes must match: 11 covers _GetDLLMenu and 9 covers _DoCreate, the latter
    // inside the namespace my. A name with trailing text after its parameters and a plain
    // unmangled name give nothing.
    EXPECT_THAT(mangledEntryPoints({"_Z11_GetDLLMenuPcS_", "_ZN2my9_DoCreateEPviPKc", "_Z6helperv",
                                    "_Z9_DoCreatev_broken", "_GetDLLMenu"}),
                ElementsAre(Meant("_Z11_GetDLLMenuPcS_", "_GetDLLMenu"),
                            Meant("_ZN2my9_DoCreateEPviPKc", "_DoCreate")));
    // A vtable and a constructor are C++ names but name no entry point.
    EXPECT_THAT(mangledEntryPoints({"_ZTV6Widget", "_ZN6WidgetC2Ev"}), IsEmpty());
}

struct FileNameCase {
    const char* name;
    PluginFileName expected;
};

class PluginFileNameTest : public testing::TestWithParam<FileNameCase> {};

TEST_P(PluginFileNameTest, Classifies)
{
    EXPECT_EQ(classifyPluginFileName(GetParam().name), GetParam().expected) << GetParam().name;
}

// PLUGIN, exactly two characters, then .DLL in any case loads from the program folder; Ä counts as
// one character. Other .DLL names belong in PLUGINS, wrong lengths after PLUGIN are reported as
// meant for the program folder, and anything else never loads.
INSTANTIATE_TEST_SUITE_P(
    Names, PluginFileNameTest,
    testing::Values(FileNameCase{"PLUGIN42.DLL", PluginFileName::ProgramFolder},
                    FileNameCase{"plugin0a.dll", PluginFileName::ProgramFolder},
                    FileNameCase{"PLUGINÄ1.DLL", PluginFileName::ProgramFolder},
                    FileNameCase{"Summe.Dll", PluginFileName::PluginsFolder},
                    FileNameCase{"PLUGIN123.DLL", PluginFileName::MeantForProgramFolder},
                    FileNameCase{"PLUGIN1.DLL", PluginFileName::MeantForProgramFolder},
                    FileNameCase{"PLUGIN.DLL", PluginFileName::MeantForProgramFolder},
                    FileNameCase{"libsumme.so", PluginFileName::Never},
                    FileNameCase{"PLUGIN42.DLL.so", PluginFileName::Never},
                    FileNameCase{"PLUGIN42", PluginFileName::Never}));

// The folders that load a name, in load order: the checker says these, the host loads so.
struct FoldersCase {
    const char* name;
    std::vector<PluginFolder> folders;
};

class FoldersLoadingTest : public testing::TestWithParam<FoldersCase> {};

TEST_P(FoldersLoadingTest, InLoadOrder)
{
    // The order of the returned folders is compared, not only their set.
    EXPECT_EQ(foldersLoading(GetParam().name), GetParam().folders) << GetParam().name;
}

// A program-folder name is loaded from all three folders. PLUGIN042.DLL has three characters, so
// only the two plug-in folders load it.
INSTANTIATE_TEST_SUITE_P(
    Names, FoldersLoadingTest,
    testing::Values(
        FoldersCase{"PLUGIN42.DLL",
                    {PluginFolder::Program, PluginFolder::ProgramsOwn, PluginFolder::UsersOwn}},
        FoldersCase{"plugin0a.dll",
                    {PluginFolder::Program, PluginFolder::ProgramsOwn, PluginFolder::UsersOwn}},
        FoldersCase{"PLUGIN042.DLL", {PluginFolder::ProgramsOwn, PluginFolder::UsersOwn}},
        FoldersCase{"Summe.Dll", {PluginFolder::ProgramsOwn, PluginFolder::UsersOwn}},
        FoldersCase{"libskonto.so", {}}, FoldersCase{"PLUGIN42.DLL.so", {}}));

} // namespace

// The SDK header tells plug-in authors the order of the calls and the values passed; the
// host makes them from its own table, so the two must tell the same story.
TEST(HostCalls, SdkHeaderNamesEveryCallInTheHostsOrderWithItsValues)
{
    // The header path comes from the build as FISKALO_SDK_HEADER.
    std::ifstream file(FISKALO_SDK_HEADER);
    ASSERT_TRUE(file) << FISKALO_SDK_HEADER;
    const std::string header((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
    const std::size_t begin = header.find("ORDER OF CALLS");
    ASSERT_NE(begin, std::string::npos);
    // The section ends at this sentence, so entry-point names mentioned later in the header cannot
    // match.
    const std::size_t end = header.find("_GetDLLMenu is called once per run", begin);
    ASSERT_NE(end, std::string::npos);
    const std::string order = header.substr(begin, end - begin);

    // Each entry point is searched after the end of the previous match, so the header must name
    // HostCalls in the same order.
    std::size_t previous = 0;
    for (const HostCall& call : HostCalls) {
        const std::size_t at = order.find(call.entryPoint, previous);
        ASSERT_NE(at, std::string::npos) << call.entryPoint << " after position " << previous;
        previous = at + call.entryPoint.size();
        if (call.arguments == CallArguments::Values) {
            // Compared without blanks and comment stars: the header wraps its lines.
            std::string values = "(" + informValues(call.entryPoint) + ")";
            // The window is 12 characters longer than the expected values to allow for the blanks,
            // line breaks and stars that the header's wrapping inserts.
            std::string written = order.substr(previous, values.size() + 12);
            const auto layout = [](char c) {
                return c == ' ' || c == '\n' || c == '*';
            };
            std::erase_if(values, layout);
            std::erase_if(written, layout);
            // Only the start is compared, because the window may run on past the closing
            // parenthesis.
            EXPECT_TRUE(written.starts_with(values)) << call.entryPoint << ": " << written;
        }
    }
}
