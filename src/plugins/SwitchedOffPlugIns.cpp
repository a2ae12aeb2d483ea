// The switched-off list as "Anzahl" and "Datei1"/"Stand1" to "DateiN"/"StandN" in its own
// section; "Stand" is the file's size and modification time when it was switched off.
// A path the INI cannot hold as it is (a line break, a byte that is no UTF-8, a blank at the
// end) is stored as "%" and the path with such bytes as %XX: a plain path begins with "/".
#include "plugins/SwitchedOffPlugIns.h"

#include "config/ProfileFile.h"
#include "config/TextEncoding.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

constexpr std::string_view CountKey = "Anzahl";
// A path of 4096 bytes, each of them escaped, and the mark.
constexpr std::size_t PathBufferSize = 3 * 4096 + 2;
constexpr std::size_t StampBufferSize = 64;
// More switched-off plug-ins than could ever load are not read.
constexpr int MaxEntries = 1000;

struct Entry {
    std::string path;
    std::string stamp; // empty: not known (switched off by an older version)
};

constexpr char EscapedMark = '%';

bool heldAsItIs(std::string_view path)
{
    return !path.empty() && path.front() != EscapedMark && path.back() != ' ' &&
           isValidUtf8(path) && std::ranges::none_of(path, [](char c) {
               return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
           });
}

std::string storedForm(std::string_view path)
{
    if (heldAsItIs(path)) {
        return std::string(path);
    }
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string stored(1, EscapedMark);
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == EscapedMark) {
            stored += EscapedMark;
            stored += Digits[byte >> 4];
            stored += Digits[byte & 0x0F];
        } else {
            stored += c;
        }
    }
    return stored;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The path a stored value stands for; empty when it is damaged.
std::string pathOf(std::string_view stored)
{
    if (stored.empty() || stored.front() != EscapedMark) {
        return std::string(stored);
    }
    std::string path;
    for (std::size_t at = 1; at < stored.size(); ++at) {
        if (stored[at] != EscapedMark) {
            path += stored[at];
            continue;
        }
        const int high = at + 2 < stored.size() ? hexValue(stored[at + 1]) : -1;
        const int low = high >= 0 ? hexValue(stored[at + 2]) : -1;
        if (low < 0) {
            return {};
        }
        path += static_cast<char>(high * 16 + low);
        at += 2;
    }
    return path;
}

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
        std::string path = pathOf(
            readProfileString(configFile, SwitchedOffSection, fileKey(key), "", PathBufferSize));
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
                   kept ? storedForm(entries[index].path) : std::string());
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
