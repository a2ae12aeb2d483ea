// The switched-off list as "Anzahl" and "Datei1" to "DateiN" in its own section.
#include "plugins/SwitchedOffPlugIns.h"

#include "config/ProfileFile.h"

#include <algorithm>

namespace {

constexpr std::string_view CountKey = "Anzahl";
constexpr std::size_t PathBufferSize = 4096;
// More switched-off plug-ins than could ever load are not read.
constexpr int MaxEntries = 1000;

std::string FileKey(std::size_t number)
{
    return "Datei" + std::to_string(number);
}

bool Store(const std::string& configFile, const std::vector<std::string>& paths,
           std::size_t previousCount)
{
    ProfileUpdate update(configFile);
    update.setInt(SwitchedOffSection, CountKey, static_cast<int32_t>(paths.size()));
    for (std::size_t index = 0; index < std::max(paths.size(), previousCount); ++index) {
        // Keys past the count are emptied: the file keeps no stale path.
        update.set(SwitchedOffSection, FileKey(index + 1),
                   index < paths.size() ? std::string_view(paths[index]) : std::string_view());
    }
    return update.commit();
}

} // namespace

std::vector<std::string> ReadSwitchedOffPlugIns(const std::string& configFile)
{
    const int count =
        std::clamp(ReadProfileInt(configFile, SwitchedOffSection, CountKey, 0), 0, MaxEntries);
    std::vector<std::string> paths;
    for (int number = 1; number <= count; ++number) {
        std::string path =
            ReadProfileString(configFile, SwitchedOffSection,
                              FileKey(static_cast<std::size_t>(number)), "", PathBufferSize);
        if (!path.empty() && std::ranges::find(paths, path) == paths.end()) {
            paths.push_back(std::move(path));
        }
    }
    return paths;
}

bool SwitchOffPlugIn(const std::string& configFile, const std::string& path)
{
    std::vector<std::string> paths = ReadSwitchedOffPlugIns(configFile);
    if (std::ranges::find(paths, path) != paths.end()) {
        return true;
    }
    const std::size_t previous = paths.size();
    paths.push_back(path);
    return Store(configFile, paths, previous);
}

bool SwitchOnPlugIn(const std::string& configFile, const std::string& path)
{
    std::vector<std::string> paths = ReadSwitchedOffPlugIns(configFile);
    const std::size_t previous = paths.size();
    std::erase(paths, path);
    return paths.size() == previous || Store(configFile, paths, previous);
}
