// Writing, clearing and collecting the plug-in call markers.
#include "plugins/PluginCallMarker.h"

#include "plugins/PluginHost.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>

namespace {

constexpr std::string_view MarkerPrefix = "PlugInAufruf-";
constexpr std::string_view MarkerSuffix = ".txt";
// A marker is a few short lines; anything larger is no marker of ours.
constexpr std::uintmax_t MaxMarkerBytes = 16 * 1024;

struct Marker {
    ProcessIdentity process;
    DeadPluginCall call;
};

// The whole text as a number, or false.
template <typename Number> bool ParseWhole(const std::string& text, Number& number)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end && !text.empty();
}

std::optional<Marker> ReadMarker(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > MaxMarkerBytes) {
        return std::nullopt;
    }
    std::ifstream file(path);
    Marker marker;
    bool hasPid = false;
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "pid") {
            if (!ParseWhole(value, marker.process.pid)) {
                return std::nullopt;
            }
            hasPid = true;
        } else if (key == "start") {
            if (!ParseWhole(value, marker.process.startTicks)) {
                return std::nullopt;
            }
        } else if (key == "file") {
            marker.call.pluginPath = value;
        } else if (key == "call") {
            marker.call.entryPoint = value;
        }
    }
    if (!hasPid || marker.call.pluginPath.empty()) {
        return std::nullopt;
    }
    return marker;
}

} // namespace

PluginCallMarker::PluginCallMarker(std::string folder, ProcessIdentity self)
    : m_path(std::move(folder) + std::string(MarkerPrefix) + std::to_string(self.pid) +
             std::string(MarkerSuffix)),
      m_self(self)
{}

PluginCallMarker::~PluginCallMarker()
{
    if (!m_calls.empty()) {
        std::error_code error;
        std::filesystem::remove(m_path, error);
    }
}

void PluginCallMarker::write() const
{
    std::ofstream file(m_path, std::ios::trunc);
    file << "pid=" << m_self.pid << "\nstart=" << m_self.startTicks
         << "\nfile=" << m_calls.back().first << "\ncall=" << m_calls.back().second << "\n";
}

void PluginCallMarker::begin(const std::string& pluginPath, std::string_view entryPoint)
{
    m_calls.emplace_back(pluginPath, std::string(entryPoint));
    write();
}

void PluginCallMarker::end()
{
    if (m_calls.empty()) {
        return;
    }
    m_calls.pop_back();
    if (m_calls.empty()) {
        std::error_code error;
        std::filesystem::remove(m_path, error);
    } else {
        write();
    }
}

void MarkPluginCalls(PluginHost& host, const std::string& folder)
{
    auto marker = std::make_shared<PluginCallMarker>(folder, CurrentProcess());
    host.setCallObserver([marker, &host](std::size_t index, const char* entryPoint, bool starting) {
        if (starting) {
            marker->begin(host.plugInPath(index), entryPoint);
        } else {
            marker->end();
        }
    });
}

std::vector<DeadPluginCall>
CollectDeadPluginCalls(const std::string& folder,
                       const std::function<bool(const ProcessIdentity&)>& runs)
{
    std::vector<std::pair<std::filesystem::file_time_type, DeadPluginCall>> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(MarkerPrefix) || !name.ends_with(MarkerSuffix) ||
            !entry->is_regular_file(error)) {
            continue;
        }
        const auto marker = ReadMarker(entry->path());
        if (marker && runs(marker->process)) {
            continue; // another copy of the program, in a call right now
        }
        std::error_code timeError;
        const auto written = std::filesystem::last_write_time(entry->path(), timeError);
        if (marker) {
            found.emplace_back(written, marker->call);
        }
        std::error_code removeError;
        std::filesystem::remove(entry->path(), removeError);
    }
    std::ranges::sort(found,
                      [](const auto& left, const auto& right) { return left.first < right.first; });
    std::vector<DeadPluginCall> calls;
    for (auto& [time, call] : found) {
        calls.push_back(std::move(call));
    }
    return calls;
}
