// The program folder or the per-user data folder, decided once at start.
#include "platform/DataFolder.h"

#include "platform/WritePermission.h"

#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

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

// Each missing folder of path made 0700, as the XDG rules ask: no other user may read the
// logs or hold a lock on them.
void makeOwnFolders(const std::string& path)
{
    std::string made;
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at == path.size() || path[at] == '/') {
            made = path.substr(0, at);
            ::mkdir(made.c_str(), 0700); // an existing one stays as it is
        }
    }
}

std::string userName(uid_t user)
{
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name != nullptr) {
        return std::string(found->pw_name) + " (Benutzernummer " + std::to_string(user) + ")";
    }
    return "Benutzernummer " + std::to_string(user);
}

// The message when folder, or the link that stands for it, is not the running user's;
// empty when it is, or when it does not exist.
std::string foreignOwnerNotice(const std::string& folder)
{
    std::string entry = folder;
    while (entry.size() > 1 && entry.ends_with('/')) {
        entry.pop_back();
    }
    struct stat info {};
    if (::lstat(entry.c_str(), &info) != 0) {
        return {};
    }
    uid_t owner = info.st_uid;
    if (owner == ::geteuid() && S_ISLNK(info.st_mode) && ::stat(entry.c_str(), &info) == 0) {
        owner = info.st_uid;
    }
    if (owner == ::geteuid()) {
        return {};
    }
    return "Der Datenordner " + folder + " gehört nicht Ihnen, sondern " + userName(owner) +
           ". Fiskalo verwendet ihn nicht und läuft ohne gespeicherte Einstellungen.";
}

} // namespace

std::string chooseDataFolder(const std::string& programFolder, const EnvironmentLookup& environment,
                             const std::string& packageFolder, std::string* refusal)
{
    const auto refused = [refusal](std::string notice) {
        if (refusal != nullptr) {
            *refusal = std::move(notice);
        }
        return std::string();
    };
    const bool packaged = sameFolder(programFolder, packageFolder);
    if (!packaged && mayWriteInFolder(programFolder)) {
        if (std::string notice = foreignOwnerNotice(programFolder); !notice.empty()) {
            return refused(std::move(notice));
        }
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
    // Nothing is made in, or taken from, a folder of another user.
    if (std::string notice = foreignOwnerNotice(existing.string()); !notice.empty()) {
        return refused(std::move(notice));
    }
    makeOwnFolders(perUser);
    if (!mayWriteInFolder(perUser)) {
        return fallback;
    }
    if (std::string notice = foreignOwnerNotice(perUser); !notice.empty()) {
        return refused(std::move(notice));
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
