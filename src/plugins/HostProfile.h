// The one description of the plug-in host that the program, the checker and the tests
// read: the values of the start-up calls (from the SDK header's own macros) and the
// folders with their file-name rules.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class PluginHost;

// One start-up call: its entry point, its arguments as a plug-in author reads them, and the
// host operation that makes it.
struct InformStep {
    const char* entryPoint;
    std::string arguments;
    std::function<void(PluginHost&)> call;
};

// The six inform calls in the order the host makes them, each to every library.
const std::vector<InformStep>& InformSteps();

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
bool FolderLoads(PluginFolder folder, std::string_view fileName);
// The folders, in load order, that load a file of this name; empty when none does.
std::vector<PluginFolder> FoldersLoading(std::string_view fileName);
