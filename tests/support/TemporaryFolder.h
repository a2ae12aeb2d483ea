// A fresh folder per test, removed afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string>

class TemporaryFolder {
public:
    // mkdtemp fills in the trailing XXXXXX in place and creates the folder; if it fails the
    // constructor throws, so each object owns an existing folder.
    TemporaryFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "fiskalo-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_path = pattern + "/";
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        // Restores owner rights on the folder first so remove_all can enter it after a test
        // withdrew them; the error_code overloads keep the destructor from throwing.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    // Deleted because two copies would each remove the same folder.
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The folder, ending in "/".
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + name; }

    std::string read(const std::string& name) const
    {
        std::ifstream stream(file(name), std::ios::binary);
        std::ostringstream content;
        content << stream.rdbuf();
        return content.str();
    }
    void write(const std::string& name, const std::string& content) const
    {
        // The temporary stream truncates an existing file and closes at the end of the statement.
        std::ofstream(file(name), std::ios::binary) << content;
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

private:
    std::string m_path;
};
