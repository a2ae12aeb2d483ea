// Finding and loading the plug-in files: the folders, their names and their order.
#include "plugins/PluginHost.h"
#include "text/Ascii.h"
#include "text/Utf8.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

bool matchesPluginPattern(std::string_view name, std::string_view pattern)
{
    std::size_t at = 0;
    for (const char wanted : pattern) {
        if (at >= name.size()) {
            return false;
        }
        if (wanted == '?') {
            // One character, which in UTF-8 may take several bytes.
            ++at;
            while (at < name.size() && isUtf8Continuation(name[at])) {
                ++at;
            }
        } else if (asciiUpper(name[at++]) != asciiUpper(wanted)) {
            return false;
        }
    }
    return at == name.size();
}

void sortInLoadOrder(std::vector<std::string>& names)
{
    std::ranges::sort(names, [](const std::string& left, const std::string& right) {
        const std::string upperLeft = asciiUppered(left);
        const std::string upperRight = asciiUppered(right);
        return upperLeft != upperRight ? upperLeft < upperRight : left < right;
    });
}

void PluginHost::LoadPlugIns(const std::string& programFolder, const std::string& configFile,
                             const std::string& userFolder)
{
    if (m_disabled) {
        return;
    }
    UnloadPlugIns(); // a second load must not leak the first one's handles
    m_configFile = configFile;
    m_switchedOffFound.clear();
    if (m_loader == nullptr) {
        return;
    }
    m_libraries.reserve(MaxPlugIns);
    // Both folders of the program load in full; only the user's folder yields to a name
    // one of them already holds.
    std::vector<std::string> taken;
    loadMatching(programFolder, PluginFolder::Program, {}, taken);
    loadPluginsFolder(programFolder, PluginFolder::ProgramsOwn, {}, taken);
    std::error_code error;
    if (!userFolder.empty() && !std::filesystem::equivalent(userFolder, programFolder, error)) {
        const std::vector<std::string> shadowing = taken;
        loadPluginsFolder(userFolder, PluginFolder::UsersOwn, shadowing, taken);
    }
}

void PluginHost::loadPluginsFolder(const std::string& parent, PluginFolder kind,
                                   const std::vector<std::string>& shadowing,
                                   std::vector<std::string>& taken)
{
    if (const std::string folder = pluginsFolderOf(parent); !folder.empty()) {
        loadMatching(folder, kind, shadowing, taken);
    }
}

bool PluginHost::loadPlugInFile(const std::string& path, const std::string& configFile)
{
    if (m_disabled || m_loader == nullptr || m_libraries.size() >= MaxPlugIns) {
        return false;
    }
    m_configFile = configFile;
    LibraryLoader::Handle handle = m_loader->load(path);
    if (handle == nullptr) {
        return false;
    }
    const std::size_t slash = path.find_last_of('/');
    added(handle, slash == std::string::npos ? path : path.substr(slash + 1), path);
    return true;
}

void PluginHost::loadMatching(const std::string& folder, PluginFolder kind,
                              const std::vector<std::string>& shadowing,
                              std::vector<std::string>& taken)
{
    std::vector<std::string> names;
    for (const std::string& name : folderEntriesInLoadOrder(folder)) {
        if (folderLoads(kind, name)) {
            names.push_back(name);
        }
    }
    std::vector<std::string> found;
    for (const std::string& name : names) {
        found.push_back(asciiUppered(name));
    }
    // Judged only where something would load, so a folder without plug-ins is never named.
    const auto refused = [this](const std::string& path) {
        const std::string reason = m_trustCheck ? m_trustCheck(path) : std::string();
        if (!reason.empty() && m_loadFailureObserver) {
            m_loadFailureObserver(path, reason);
        }
        return !reason.empty();
    };
    if (names.empty() || refused(folder)) {
        taken.insert(taken.end(), found.begin(), found.end());
        return;
    }
    for (const std::string& name : names) {
        const std::string upper = asciiUppered(name);
        if (std::ranges::find(shadowing, upper) != shadowing.end()) {
            continue; // the same name in a folder of the program wins
        }
        const std::string path = folder + name;
        if (std::ranges::find(m_switchedOff, path) != m_switchedOff.end()) {
            m_switchedOffFound.push_back(path);
            continue;
        }
        if (m_libraries.size() >= MaxPlugIns) {
            continue; // past the limit the search runs on but loads nothing
        }
        if (refused(path)) {
            continue;
        }
        if (LibraryLoader::Handle handle = m_loader->load(path)) {
            added(handle, name, path);
        } else if (m_loadFailureObserver) {
            m_loadFailureObserver(path, m_loader->loadError());
        }
    }
    taken.insert(taken.end(), found.begin(), found.end());
}

std::vector<std::string> folderEntriesInLoadOrder(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        names.push_back(entry->path().filename().string());
    }
    sortInLoadOrder(names);
    return names;
}

std::string pluginsFolderOf(const std::string& parent)
{
    // Letter case is ignored for the folder as for the files; of several spellings the
    // first in byte order is searched, so "PLUGINS" wins where it exists.
    std::vector<std::string> spellings;
    for (const std::string& name : folderEntriesInLoadOrder(parent)) {
        std::error_code error;
        if (asciiUppered(name) == PluginsFolderName &&
            std::filesystem::is_directory(parent + name, error)) {
            spellings.push_back(name);
        }
    }
    return spellings.empty() ? std::string() : parent + *std::ranges::min_element(spellings) + "/";
}
