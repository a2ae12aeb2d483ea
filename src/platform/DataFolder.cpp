// The program folder or the per-user data folder, decided once at start.
#include "platform/DataFolder.h"

#include "platform/WritePermission.h"

#include <filesystem>
#include <system_error>

namespace {

std::string absoluteFolder(const char* value)
{
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    std::string folder = value;
    return folder.ends_with('/') ? folder : folder + "/";
}

} // namespace

std::string perUserDataFolder(const EnvironmentLookup& environment)
{
    std::string base = absoluteFolder(environment("XDG_DATA_HOME"));
    if (base.empty()) {
        const std::string home = absoluteFolder(environment("HOME"));
        if (home.empty()) {
            return {};
        }
        base = home + ".local/share/";
    }
    return base + "fiskalo/";
}

std::string packageProgramFolder()
{
    return FISKALO_PACKAGE_PROGRAM_FOLDER;
}

namespace {

bool sameFolder(const std::string& a, const std::string& b)
{
    std::error_code error;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, error);
}

} // namespace

std::string chooseDataFolder(const std::string& programFolder, const EnvironmentLookup& environment,
                             const std::string& packageFolder)
{
    const bool packaged = sameFolder(programFolder, packageFolder);
    if (!packaged && mayWriteInFolder(programFolder)) {
        return programFolder;
    }
    const std::string fallback = packaged ? std::string() : programFolder;
    const std::string perUser = perUserDataFolder(environment);
    if (perUser.empty()) {
        return fallback;
    }
    // What has to be created is created only where the user may write (root included).
    std::error_code error;
    std::filesystem::path existing = perUser;
    while (!std::filesystem::exists(existing, error) && existing.has_relative_path()) {
        existing = existing.parent_path();
    }
    if (!mayWriteInFolder(perUser) && !mayWriteInFolder(existing.string())) {
        return fallback;
    }
    std::filesystem::create_directories(perUser, error);
    if (!mayWriteInFolder(perUser)) {
        return fallback;
    }
    // Settings left in the program folder (a copy made read-only later, or one a distributor
    // put there) are where the user's own file starts from, so nothing is lost.
    const std::string settings = "kelta.ini";
    if (!programFolder.empty() && !std::filesystem::exists(perUser + settings, error) &&
        std::filesystem::is_regular_file(programFolder + settings, error)) {
        std::filesystem::copy_file(programFolder + settings, perUser + settings, error);
    }
    return perUser;
}
