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
    void begin(const std::string& pluginPath, std::string_view entryPoint);
    void end();

    const std::string& path() const { return m_path; }

private:
    void write() const;

    std::string m_path;
    ProcessIdentity m_self;
    std::vector<std::pair<std::string, std::string>> m_calls;
};

// Keeps the marker in folder for every call the host makes from now on.
void MarkPluginCalls(PluginHost& host, const std::string& folder);

struct DeadPluginCall {
    std::string pluginPath;
    std::string entryPoint;
    bool operator==(const DeadPluginCall&) const = default;
};

// The markers in folder of processes that no longer run, oldest first; each is removed as
// it is read. Markers of running processes (another copy of the program) stay.
std::vector<DeadPluginCall>
CollectDeadPluginCalls(const std::string& folder,
                       const std::function<bool(const ProcessIdentity&)>& runs = ProcessRuns);
