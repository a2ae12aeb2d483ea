// A small file in the data folder that exists while a plug-in call runs: which file, which
// call, which process. A marker whose process no longer runs means that run died inside
// the plug-in, so the next start can say so instead of loading it again silently.
#pragma once

#include "platform/ProcessIdentity.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class PluginHost;

class PluginCallMarker final {
public:
    // folder ends in "/"; the marker is named after the process, so two running copies of
    // the program never share one.
    PluginCallMarker(std::string folder, ProcessIdentity self);
    ~PluginCallMarker();
    PluginCallMarker(const PluginCallMarker&) = delete;
    PluginCallMarker& operator=(const PluginCallMarker&) = delete;

    // Calls may nest (a plug-in's modal window lets other events run): the innermost is kept.
    // slot is the library's place in the host, told to the signal handlers (-1: not told).
    void begin(const std::string& pluginPath, std::string_view entryPoint, int slot = -1);
    void end();

    // The lines every marker of this process starts with.
    std::string header() const;

    const std::string& path() const { return m_path; }

private:
    void write() const;

    std::string m_path;
    ProcessIdentity m_self;
    struct Call {
        std::string pluginPath;
        std::string entryPoint;
        int slot;
    };
    std::vector<Call> m_calls;
};

// A marker's value on one line: line breaks and the escape character itself escaped with
// a backslash; other text unchanged.
std::string escapeMarkerValue(std::string_view value);

// Keeps the marker in folder for every call the host makes from now on, and has the signal
// handlers leave in it how the run ended, or name a plug-in whose own code crashed. Without
// a folder no marker is kept.
void markPluginCalls(PluginHost& host, const std::string& folder);

// How a run that left a marker ended.
enum class RunEnd {
    Unknown, // no sign: killed, power lost, or it hung and was ended
    Crash,   // a fatal signal in the call or in the plug-in's code
    Ended,   // ended from outside (a termination signal) while the call ran
    Exited,  // exit() during the call: the plug-in ended the program itself
};

struct DeadPluginCall {
    std::string pluginPath;
    std::string entryPoint; // empty: the crash came outside any call
    RunEnd end = RunEnd::Unknown;
    int signal = 0; // for Crash and for Ended by a signal
    bool operator==(const DeadPluginCall&) const = default;
};

// The markers in folder of processes that no longer run, oldest first; each is removed as
// it is read. Markers of running processes (another copy of the program) stay; an entry
// with a marker's name that is no regular file is removed.
std::vector<DeadPluginCall>
collectDeadPluginCalls(const std::string& folder,
                       const std::function<bool(const ProcessIdentity&)>& runs = processRuns);
