// Finds the running program's folder through /proc/self/exe.
#include "platform/ProgramLocation.h"

#include <filesystem>
#include <system_error>

std::string FolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string RunningProgramFolder()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return FolderOf(program.string());
    }
    auto current = std::filesystem::current_path(error).string();
    if (error) {
        return "./";
    }
    return current.ends_with('/') ? current : current + "/";
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool FolderExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}
