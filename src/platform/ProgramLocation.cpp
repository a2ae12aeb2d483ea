// Finds the running program's folder through /proc/self/exe, or through argument 0.
#include "platform/ProgramLocation.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace {

// A function-local static, set up at first use: rememberProgramArgument writes it and
// runningProgramFolder reads it.
std::string& rememberedArgument()
{
    static std::string argument;
    return argument;
}

// The real path of an existing regular file, or empty.
std::string realFile(const std::string& path)
{
    // With a null buffer, realpath allocates the result, which must be freed with free; it
    // resolves links and relative parts and fails for a missing path.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return {};
    }
    std::string real(resolved);
    std::free(resolved);
    std::error_code error;
    // A path that resolves to a folder or a device counts as not found.
    return std::filesystem::is_regular_file(real, error) ? real : std::string();
}

} // namespace

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // For example, "/usr/bin/fiskalo" gives "/usr/bin/", and a bare "fiskalo" gives "".
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void rememberProgramArgument(const char* argument0)
{
    rememberedArgument() = argument0 != nullptr ? argument0 : "";
}

std::string programFolderFromArgument(const std::string& argument0, const char* searchPath)
{
    if (argument0.empty()) {
        return {};
    }
    // realpath resolves a relative name such as "./fiskalo" against the current folder at the time
    // of the call.
    if (argument0.find('/') != std::string::npos) {
        return folderOf(realFile(argument0));
    }
    // As the shell found it; empty and relative entries would mean the current folder.
    std::string_view entries = searchPath != nullptr ? searchPath : "";
    while (!entries.empty()) {
        const size_t colon = entries.find(':');
        const std::string_view entry = entries.substr(0, colon);
        // For example, "/usr/bin::bin" yields the entries "/usr/bin", "" and "bin"; only the first
        // is tried. The last entry has no colon, which empties entries and ends the loop.
        entries = colon == std::string_view::npos ? std::string_view() : entries.substr(colon + 1);
        if (!entry.starts_with('/')) {
            continue;
        }
        const std::string candidate = std::string(entry) + "/" + argument0;
        // Entries are tried in PATH order, and the first executable regular file wins.
        if (::access(candidate.c_str(), X_OK) == 0) {
            if (const std::string real = realFile(candidate); !real.empty()) {
                return folderOf(real);
            }
        }
    }
    return {};
}

std::string runningProgramFolder()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    // An error or a relative link target falls back to argument 0.
    if (!error && program.is_absolute()) {
        return folderOf(program.string());
    }
    return programFolderFromArgument(rememberedArgument(), std::getenv("PATH"));
}

bool isExistingFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool folderExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}
