// The switched-off list as "Anzahl" and "Datei1"/"Stand1" to "DateiN"/"StandN" in its own
// section; "Stand" is the file's size and modification time when it was switched off.
#include "plugins/SwitchedOffPlugIns.h"

#include "config/ProfileFile.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::string_view CountKey = "Anzahl";
constexpr std::size_t PathBufferSize = 4096;
constexpr std::size_t StampBufferSize = 64;
// More switched-off plug-ins than could ever load are not read.
constexpr int MaxEntries = 1000;

struct Entry {
    std::string path;
    std::string stamp; // empty: not known (switched off by an older version)
};

std::string fileKey(std::size_t number)
{
    return "Datei" + std::to_string(number);
}

std::string stampKey(std::size_t number)
{
    return "Stand" + std::to_string(number);
}

// Size and modification time of the file at path; empty when it cannot be read.
std::string stampOf(const std::string& path)
{
    std::error_code sizeError;
    std::error_code timeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    const auto time = std::filesystem::last_write_time(path, timeError);
    if (sizeError || timeError) {
        return {};
    }
    return std::to_string(size) + ":" + std::to_string(time.time_since_epoch().count());
}

std::vector<Entry> readEntries(const std::string& configFile)
{
    const int count =
        std::clamp(readProfileInt(configFile, SwitchedOffSection, CountKey, 0), 0, MaxEntries);
    std::vector<Entry> entries;
    for (int number = 1; number <= count; ++number) {
        const auto key = static_cast<std::size_t>(number);
        std::string path =
            readProfileString(configFile, SwitchedOffSection, fileKey(key), "", PathBufferSize);
        if (path.empty() || std::ranges::find(entries, path, &Entry::path) != entries.end()) {
            continue;
        }
        entries.push_back({std::move(path), readProfileString(configFile, SwitchedOffSection,
                                                              stampKey(key), "", StampBufferSize)});
    }
    return entries;
}

bool storeEntries(const std::string& configFile, const std::vector<Entry>& entries,
                  std::size_t previousCount)
{
    ProfileUpdate update(configFile);
    update.setInt(SwitchedOffSection, CountKey, static_cast<int32_t>(entries.size()));
    for (std::size_t index = 0; index < std::max(entries.size(), previousCount); ++index) {
        // Keys past the count are emptied: the file keeps no stale path.
        const bool kept = index < entries.size();
        update.set(SwitchedOffSection, fileKey(index + 1),
                   kept ? std::string_view(entries[index].path) : std::string_view());
        update.set(SwitchedOffSection, stampKey(index + 1),
                   kept ? std::string_view(entries[index].stamp) : std::string_view());
    }
    return update.commit();
}

} // namespace

std::vector<std::string> readSwitchedOffPlugIns(const std::string& configFile)
{
    std::vector<std::string> paths;
    for (Entry& entry : readEntries(configFile)) {
        paths.push_back(std::move(entry.path));
    }
    return paths;
}

bool switchOffPlugIn(const std::string& configFile, const std::string& path)
{
    std::vector<Entry> entries = readEntries(configFile);
    if (std::ranges::find(entries, path, &Entry::path) != entries.end()) {
        return true;
    }
    const std::size_t previous = entries.size();
    entries.push_back({path, stampOf(path)});
    return storeEntries(configFile, entries, previous);
}

bool switchOnPlugIn(const std::string& configFile, const std::string& path)
{
    std::vector<Entry> entries = readEntries(configFile);
    const std::size_t previous = entries.size();
    std::erase_if(entries, [&path](const Entry& entry) { return entry.path == path; });
    return entries.size() == previous || storeEntries(configFile, entries, previous);
}

std::vector<std::string> switchOnChangedPlugIns(const std::string& configFile)
{
    std::vector<Entry> entries = readEntries(configFile);
    const std::size_t previous = entries.size();
    std::vector<std::string> changed;
    std::erase_if(entries, [&changed](const Entry& entry) {
        if (entry.stamp.empty()) {
            return false;
        }
        const std::string now = stampOf(entry.path);
        if (now.empty() || now == entry.stamp) {
            return false; // gone files simply do not load; unchanged ones stay off
        }
        changed.push_back(entry.path);
        return true;
    });
    if (!changed.empty() && !storeEntries(configFile, entries, previous)) {
        return {}; // kelta.ini cannot be written: the list stays as it was for this run
    }
    return changed;
}
