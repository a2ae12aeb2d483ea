// The entry-point names of the plug-in contract, and names that only look like one.
#pragma once

#include "plugins/HostProfile.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct MisspeltName {
    std::string exported;
    std::string_view meant;
};

// Exported names that differ from an entry point only in letter case or leading
// underscores ("DoCreate", "_docreate", "__DoCreate"): the host would never call them.
std::vector<MisspeltName> misspeltEntryPoints(const std::vector<std::string>& exported);

// Exported names that begin like an entry point ("_Do", "_Get", "_Inform") but are none and
// are not misspelt as above ("_DoLicense", "_DoMenuClicked"), each with the entry point
// nearest to it by edit distance.
std::vector<MisspeltName> nearEntryPoints(const std::vector<std::string>& exported);

// Exported C++ names of entry points ("_Z11_GetDLLMenuPcS_" for _GetDLLMenu): definitions
// without extern "C", which the host never finds.
std::vector<MisspeltName> mangledEntryPoints(const std::vector<std::string>& exported);

// Whether the program loads a file of this name, and from where.
enum class PluginFileName {
    ProgramFolder,         // "PLUGIN??.DLL": from the program folder and from any PLUGINS folder
    PluginsFolder,         // "*.DLL": only from a PLUGINS folder
    MeantForProgramFolder, // "PLUGIN123.DLL": like PLUGIN??.DLL but loaded only from PLUGINS
    Never,                 // no ".DLL" at the end ("libsumme.so")
};
PluginFileName classifyPluginFileName(std::string_view fileName);
