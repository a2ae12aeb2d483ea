// What the program does about plug-ins that failed: files that did not load go to the error
// log; a run that died inside a plug-in is reported at the next start, with the offer to
// switch off just that plug-in; a switched-off one can be switched on again.
#pragma once

#include <string>
#include <vector>

class LogFiles;
class MessageService;
class PluginHost;

// Exceptions that left a plug-in call in this run, waiting until the failed event has been
// reported, so the question about switching the plug-in off comes after the error box.
struct PluginFailures {
    struct Failure {
        std::string pluginPath;
        std::string menuCaption; // empty before the menu is built or without an entry
        std::string entryPoint;
        std::string message;
    };
    std::vector<Failure> pending;
    std::vector<std::string> asked; // each plug-in is asked about once a run
};

struct PluginRecoveryContext {
    PluginHost& host;
    MessageService& messages;
    LogFiles& logs;
    std::string configFile; // kelta.ini; its folder holds the call markers
    PluginFailures& failures;
};

// Before loading: reports runs that died in a plug-in (error log, and the question whether
// to switch it off when plug-ins are on), hands the host the switched-off list, logs files
// that do not load and marks every plug-in call from now on.
void prepareForPlugIns(const PluginRecoveryContext& context);

// Reports each plug-in that let an exception escape since the last time in one box that
// names it as the reporter and asks whether to switch off just that one from the next start.
void askAboutFailedPlugins(MessageService& messages, const std::string& configFile,
                           PluginFailures& failures);

// Asks whether the switched-off plug-in at path loads again from the next start; true when
// it was switched on.
bool askToSwitchOnPlugIn(MessageService& messages, const std::string& configFile,
                         const std::string& path);
