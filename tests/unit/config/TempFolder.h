// A test fixture on a fresh temporary folder, with byte-exact file helpers.
#pragma once

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

class TempFolderTest : public ::testing::Test {
protected:
    std::string pathOf(const std::string& name) const { return (m_folder / name).string(); }

    static void writeBytes(const std::string& path, const std::string& bytes)
    {
        // Binary and trunc write the bytes unchanged and drop any old content, which the
        // byte-exact comparisons rely on.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
        // ASSERT inside a helper returns only from the helper, and the calling test goes on.
        ASSERT_TRUE(out.good()) << path;
    }

    static std::string readBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        // A missing file gives an empty string, since the unopened stream yields no characters.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::set<std::string> folderEntries() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    TemporaryFolder m_temporary;
    // Declared after m_temporary so that the folder exists when this is initialised; the member
    // order matters.
    std::filesystem::path m_folder{m_temporary.path()};
};
