// Writing, clearing and collecting the plug-in call markers.
#include "plugins/PluginCallMarker.h"

#include "platform/RegularFile.h"
#include "platform/RunEndSigns.h"
#include "plugins/PluginHost.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <system_error>

namespace {

constexpr std::string_view MarkerPrefix = "PlugInAufruf-";
constexpr std::string_view MarkerSuffix = ".txt";
// A marker is a few short lines; anything larger is no marker of ours.
constexpr std::size_t MaxMarkerBytes = 16 * 1024;

// This is everything one marker file yields: the process that wrote it and the call it was in.
struct Marker {
    ProcessIdentity process;
    DeadPluginCall call;
};

// The whole text as a number, or false.
template <typename Number> bool parseWhole(std::string_view text, Number& number)
{
    // The number must use up the whole text. "12x", a number out of the type's range, or an empty
    // text all give false.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && stop == end && !text.empty();
}

// This reverses escapeMarkerValue, so the text "a\nb" becomes a, a line break, b. A backslash at
// the very end, or one before any letter other than backslash, n or r, gives nothing, and the
// caller then drops the whole marker.
std::optional<std::string> unescapeMarkerValue(std::string_view value)
{
    std::string text;
    for (std::size_t at = 0; at < value.size(); ++at) {
        if (value[at] != '\\') {
            text.push_back(value[at]);
            continue;
        }
        if (++at == value.size()) {
            return std::nullopt;
        }
        switch (value[at]) {
        case '\\':
            text.push_back('\\');
            break;
        case 'n':
            text.push_back('\n');
            break;
        case 'r':
            text.push_back('\r');
            break;
        default:
            return std::nullopt;
        }
    }
    return text;
}

// "absturz:11", "signal:15" or "exit", as the signal handlers write them.
bool parseEnd(std::string_view value, DeadPluginCall& call)
{
    // The end kind is set before the number is checked. A bad number still fails the whole marker.
    // A signal of 0 is refused, so "signal:15" gives Ended with 15, but "signal:0" fails.
    const auto numbered = [&](std::string_view prefix, RunEnd end) {
        if (!value.starts_with(prefix)) {
            return false;
        }
        call.end = end;
        return parseWhole(value.substr(prefix.size()), call.signal) && call.signal > 0;
    };
    if (value == RunEndSigns::ExitValue) {
        call.end = RunEnd::Exited;
        return true;
    }
    // An end value that is neither the exit sign nor one of the two numbered prefixes makes the
    // marker invalid.
    return numbered(RunEndSigns::CrashValue, RunEnd::Crash) ||
           numbered(RunEndSigns::SignalValue, RunEnd::Ended);
}

// Lines without "=" are skipped. Unknown keys are accepted but still count toward the duplicate
// check. A last line without a line end is still read. The result is valid only with a pid and a
// non-empty file; start, call and end may be absent.
std::optional<Marker> parseMarker(const std::string& text)
{
    Marker marker;
    std::set<std::string, std::less<>> seen;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t stop = text.find('\n', start);
        if (stop == std::string::npos) {
            stop = text.size();
        }
        const std::string_view line = std::string_view(text).substr(start, stop - start);
        start = stop + 1;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, equals);
        // A key twice means the file is not what we wrote: trust none of it.
        if (!seen.emplace(key).second) {
            return std::nullopt;
        }
        const std::optional<std::string> value = unescapeMarkerValue(line.substr(equals + 1));
        if (!value) {
            return std::nullopt;
        }
        bool valid = true;
        if (key == "pid") {
            valid = parseWhole(*value, marker.process.pid);
        } else if (key == "start") {
            valid = parseWhole(*value, marker.process.startTicks);
        } else if (key == "file") {
            marker.call.pluginPath = *value;
        } else if (key == "call") {
            marker.call.entryPoint = *value;
        } else if (key == RunEndSigns::EndKey) {
            valid = parseEnd(*value, marker.call);
        }
        if (!valid) {
            return std::nullopt;
        }
    }
    if (!seen.contains("pid") || marker.call.pluginPath.empty()) {
        return std::nullopt;
    }
    return marker;
}

// write and the lines handed to the signal handlers at load both build the file line here, so the
// two cannot differ.
std::string fileLines(const std::string& pluginPath)
{
    return "file=" + escapeMarkerValue(pluginPath) + "\n";
}

} // namespace

std::string escapeMarkerValue(std::string_view value)
{
    std::string text;
    text.reserve(value.size());
    for (const char character : value) {
        switch (character) {
        case '\\':
            text += "\\\\";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        default:
            text.push_back(character);
        }
    }
    return text;
}

// The folder is joined to the name as it is, which is why it must already end in "/". The file
// name depends only on the pid.
PluginCallMarker::PluginCallMarker(std::string folder, ProcessIdentity self)
    : m_path(std::move(folder) + std::string(MarkerPrefix) + std::to_string(self.pid) +
             std::string(MarkerSuffix)),
      m_self(self)
{}

PluginCallMarker::~PluginCallMarker()
{
    // Calls left open when the marker is destroyed would otherwise leave a marker behind. With no
    // open calls, end has already removed the file.
    if (!m_calls.empty()) {
        RunEndSigns::setCurrentCall(-1);
        removeEntry(m_path);
    }
}

std::string PluginCallMarker::header() const
{
    return "pid=" + std::to_string(m_self.pid) + "\nstart=" + std::to_string(m_self.startTicks) +
           "\n";
}

// Each write replaces the whole file and names only the innermost call.
void PluginCallMarker::write() const
{
    // Not written (a link or a named pipe took its name): the call runs all the same.
    replaceRegularFile(m_path, header() + fileLines(m_calls.back().pluginPath) +
                                   "call=" + escapeMarkerValue(m_calls.back().entryPoint) + "\n");
}

void PluginCallMarker::begin(const std::string& pluginPath, std::string_view entryPoint, int slot)
{
    m_calls.push_back({pluginPath, std::string(entryPoint), slot});
    // The file is written before the signal handlers are told the slot, so a crash in the call
    // always finds a marker naming it.
    write();
    RunEndSigns::setCurrentCall(slot);
}

void PluginCallMarker::end()
{
    // An end with no open call is ignored.
    if (m_calls.empty()) {
        return;
    }
    m_calls.pop_back();
    if (m_calls.empty()) {
        RunEndSigns::setCurrentCall(-1);
        removeEntry(m_path);
    } else {
        // After a nested call returns, the marker names the outer call again, and the handlers get
        // that call's slot.
        write();
        RunEndSigns::setCurrentCall(m_calls.back().slot);
    }
}

void markPluginCalls(PluginHost& host, const std::string& folder)
{
    if (folder.empty()) {
        return; // no data folder (another user's, or none): never the current one
    }
    // The observer holds the only lasting reference to the marker, so the marker lives as long as
    // the host keeps the observer. The host itself is captured by reference and must outlive both
    // observers. install hands the path and header to the signal handlers so they can write a
    // marker of their own.
    auto marker = std::make_shared<PluginCallMarker>(folder, currentProcess());
    RunEndSigns::install(marker->path(), marker->header());
    host.setCallObserver([marker, &host](std::size_t index, const char* entryPoint, bool starting) {
        if (starting) {
            marker->begin(host.plugInPath(index), entryPoint, static_cast<int>(index));
        } else {
            marker->end();
        }
    });
    host.setLoadObserver([&host](std::size_t index, bool loaded) {
        if (loaded) {
            // Each library's address ranges and file line go to the signal handlers when it loads,
            // so a crash in its code outside any call can still name the file. Unloading drops the
            // slot.
            RunEndSigns::remember(static_cast<int>(index), host.plugInAddressRanges(index),
                                  fileLines(host.plugInPath(index)));
        } else {
            RunEndSigns::forget(static_cast<int>(index));
        }
    });
}

std::vector<DeadPluginCall>
collectDeadPluginCalls(const std::string& folder,
                       const std::function<bool(const ProcessIdentity&)>& runs)
{
    std::vector<std::pair<std::filesystem::file_time_type, DeadPluginCall>> found;
    std::error_code error;
    // An error reading the folder ends the walk quietly, and whatever was found so far is still
    // returned.
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (!name.starts_with(MarkerPrefix) || !name.ends_with(MarkerSuffix)) {
            continue;
        }
        const std::string path = entry->path().string();
        if (isOtherThanRegularFile(path)) {
            removeEntry(path); // a link or pipe in a marker's place would mislead the writer
            continue;
        }
        const std::optional<std::string> text = readRegularFile(path, MaxMarkerBytes);
        // A marker that cannot be read, is too large, or does not parse is removed without being
        // reported.
        const std::optional<Marker> marker = text ? parseMarker(*text) : std::nullopt;
        if (marker && runs(marker->process)) {
            continue; // another copy of the program, in a call right now
        }
        std::error_code timeError;
        // If the time cannot be read, the error is ignored, and the standard library then returns
        // the earliest possible time, so that marker sorts first.
        const auto written = std::filesystem::last_write_time(entry->path(), timeError);
        if (marker) {
            found.emplace_back(written, marker->call);
        }
        removeEntry(path);
    }
    // Sorting by last write time puts the oldest marker first. Markers with equal times keep no
    // guaranteed order.
    std::ranges::sort(found,
                      [](const auto& left, const auto& right) { return left.first < right.first; });
    std::vector<DeadPluginCall> calls;
    for (auto& [time, call] : found) {
        calls.push_back(std::move(call));
    }
    return calls;
}
