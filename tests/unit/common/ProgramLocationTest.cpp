// Finding the program folder from argument 0 when the kernel cannot tell: through a path or
// PATH, never from the current folder.
#include "platform/ProgramLocation.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The fixture builds bin/fiskalo as a link to the executable lib/fiskalo/fiskalo, plus a second
// executable of the same name in cwd, and makes cwd the current folder, so any answer found
// through the current folder shows up as the wrong folder.
class ProgramLocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.file("bin"));
        std::filesystem::create_directories(folder.file("lib/fiskalo"));
        folder.write("lib/fiskalo/fiskalo", "#!/bin/sh\n");
        ::chmod(folder.file("lib/fiskalo/fiskalo").c_str(), 0755);
        ASSERT_EQ(::symlink(folder.file("lib/fiskalo/fiskalo").c_str(),
                            folder.file("bin/fiskalo").c_str()),
                  0);
        // A program of the same name in the folder the program is started from.
        std::filesystem::create_directories(folder.file("cwd"));
        folder.write("cwd/fiskalo", "#!/bin/sh\n");
        ::chmod(folder.file("cwd/fiskalo").c_str(), 0755);
        // The current folder is restored in TearDown; without it, later tests would run inside
        // this test's temporary tree.
        m_before = std::filesystem::current_path();
        std::filesystem::current_path(folder.file("cwd"));
    }
    void TearDown() override { std::filesystem::current_path(m_before); }

    // realpath() of the temporary folder, which may itself lie behind a link.
    std::string real(const std::string& name) const
    {
        // Expected folders are resolved with canonical, because the temporary folder's own path
        // may pass through a link; the trailing slash matches the form the function returns.
        return std::filesystem::canonical(folder.file(name)).string() + "/";
    }

    TemporaryFolder folder;
    std::filesystem::path m_before;
};

TEST_F(ProgramLocationTest, ArgumentZeroLeadsToTheRealFolder)
{
    const std::string bin = folder.file("bin");
    struct Case {
        const char* what;
        std::string argument;
        std::string path;
        std::string expected;
    };
    // Trace of "bare name through PATH": /nonexistent holds no fiskalo, bin/fiskalo does, and its
    // link resolves to lib/fiskalo/. In the ".::bin" and ":" cases, relative and empty entries are
    // not searched, so the answer is "" even though cwd/fiskalo exists.
    const Case cases[] = {
        {"absolute, through a link", folder.file("bin/fiskalo"), "", real("lib/fiskalo")},
        {"relative with a slash", "./fiskalo", "", real("cwd")},
        {"bare name through PATH", "fiskalo", "/nonexistent:" + bin, real("lib/fiskalo")},
        {"bare name, PATH has only relative entries", "fiskalo", ".::bin", ""},
        {"bare name, empty PATH entry means the current folder", "fiskalo", ":", ""},
        {"bare name not on PATH", "fiskalo", "/nonexistent", ""},
        {"missing file", folder.file("bin/none"), bin, ""},
        {"empty", "", bin, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(programFolderFromArgument(c.argument, c.path.c_str()), c.expected);
    }
    // A null PATH is handled like a PATH with no usable entry.
    EXPECT_EQ(programFolderFromArgument("fiskalo", nullptr), "");
}

TEST_F(ProgramLocationTest, TheKernelsAnswerComesFirst)
{
    ASSERT_TRUE(std::filesystem::exists("/proc/self/exe")); // the path under test
    // The remembered argument is not the test binary, so a result equal to the folder of
    // /proc/self/exe shows that the kernel's answer was used first.
    rememberProgramArgument("fiskalo");
    const std::string folder = runningProgramFolder();
    EXPECT_EQ(folder, std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/");
}

} // namespace
