// The one description of the plug-in host that the program, the checker and the tests
// read: every call in the order of a run, the values the start-up calls pass (from the SDK
// header's own macros), the buffer sizes and the folders with their file-name rules.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class PluginHost;
class PluginMenu;

// When in a run the host makes a call.
enum class CallMoment {
    StartUp,         // once, after loading, in this order, each to every library
    FirstActivation, // once, when the main window is first activated
    UserAction,      // on the user's action: a menu entry, the installed plug-ins dialog
    Closing,         // when the main window is asked to close, and when it closes
};

// What a call is given, as a plug-in author reads it.
enum class CallArguments {
    Values,          // the host's values (informValues)
    MenuBuffers,     // two text buffers of MenuTextSize: caption, hint
    WindowAndConfig, // main window, 0, configuration file
    WindowConfig,    // main window, configuration file
    InfoBuffer,      // a text buffer of InfoTextSize holding NoInformation
    Config,          // configuration file
};

struct HostCall {
    std::string_view entryPoint;
    CallMoment moment;
    CallArguments arguments;
    // The caller reads an answer (_DoCanClose) or picks one library (the user's actions):
    // such calls are made by their caller, not by makeCalls.
    bool madeByCaller;
};

// Every entry point, in the order a run first calls them.
inline constexpr std::array<HostCall, 17> HostCalls = {{
    {"_InformFullVersion", CallMoment::StartUp, CallArguments::Values, false},
    {"_InformProgrammName", CallMoment::StartUp, CallArguments::Values, false},
    {"_InformProgrammInternalName", CallMoment::StartUp, CallArguments::Values, false},
    {"_InformProgrammVersion", CallMoment::StartUp, CallArguments::Values, false},
    {"_InformProgrammArt", CallMoment::StartUp, CallArguments::Values, false},
    {"_InformPlugInRevision", CallMoment::StartUp, CallArguments::Values, false},
    {"_GetDLLMenu", CallMoment::StartUp, CallArguments::MenuBuffers, false},
    {"_DoCreate", CallMoment::StartUp, CallArguments::WindowAndConfig, false},
    {"_DoFirstActivate", CallMoment::FirstActivation, CallArguments::WindowAndConfig, false},
    {"_DoMenuClick", CallMoment::UserAction, CallArguments::WindowConfig, true},
    {"_DoIdentName", CallMoment::UserAction, CallArguments::InfoBuffer, true},
    {"_DoIdentVersion", CallMoment::UserAction, CallArguments::InfoBuffer, true},
    {"_DoDesignedFor", CallMoment::UserAction, CallArguments::InfoBuffer, true},
    {"_DoLicence", CallMoment::UserAction, CallArguments::InfoBuffer, true},
    {"_DoShowAbout", CallMoment::UserAction, CallArguments::Config, true},
    {"_DoCanClose", CallMoment::Closing, CallArguments::WindowAndConfig, true},
    {"_DoClose", CallMoment::Closing, CallArguments::WindowAndConfig, false},
}};

// The entry-point names alone, in the same order.
inline constexpr std::array<std::string_view, HostCalls.size()> EntryPointNames = [] {
    std::array<std::string_view, HostCalls.size()> names{};
    for (std::size_t i = 0; i < HostCalls.size(); ++i) {
        names[i] = HostCalls[i].entryPoint;
    }
    return names;
}();

// The values an _Inform call passes, as a plug-in author reads them: "1", "\"Fiskalo\"",
// "1, 2"; empty for any other entry point.
std::string informValues(std::string_view entryPoint);

// What the calls are made with.
struct CallScene {
    PluginHost& host;
    PluginMenu* menu; // where _GetDLLMenu's entries go; needed by the start-up calls only
    void* window;
};

// Makes one call to every library; entryPoint must not be made by its caller.
void makeCall(std::string_view entryPoint, const CallScene& scene);
// Makes every call of the moment that is not made by its caller, in order.
void makeCalls(CallMoment moment, const CallScene& scene);

// The host's limits and buffers.
inline constexpr std::size_t MaxPlugIns = 100;
inline constexpr std::size_t MenuTextSize = 500;
inline constexpr std::size_t InfoTextSize = 1000;
inline constexpr std::string_view NoInformation = "?";

// The folders searched, in load order, with the names each one loads.
enum class PluginFolder {
    Program,     // the program folder: "PLUGIN??.DLL"
    ProgramsOwn, // its subfolder PLUGINS/: any "*.DLL"
    UsersOwn,    // the user's PLUGINS/ in the data folder: any "*.DLL" not already taken
};
inline constexpr std::string_view ProgramFolderPattern = "PLUGIN??.DLL";
inline constexpr std::string_view PluginsFolderName = "PLUGINS";
inline constexpr std::string_view PluginSuffix = ".DLL";

// Whether folder loads a file called fileName (letter case ignored).
bool folderLoads(PluginFolder folder, std::string_view fileName);
// The folders, in load order, that load a file of this name; empty when none does.
std::vector<PluginFolder> foldersLoading(std::string_view fileName);
