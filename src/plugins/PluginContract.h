// The entry-point names of the plug-in contract, and names that only look like one.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Every entry point, in the order the host first calls them.
inline constexpr std::array<std::string_view, 17> EntryPointNames = {"_InformFullVersion",
                                                                     "_InformProgrammName",
                                                                     "_InformProgrammInternalName",
                                                                     "_InformProgrammVersion",
                                                                     "_InformProgrammArt",
                                                                     "_InformPlugInRevision",
                                                                     "_GetDLLMenu",
                                                                     "_DoCreate",
                                                                     "_DoFirstActivate",
                                                                     "_DoMenuClick",
                                                                     "_DoIdentName",
                                                                     "_DoIdentVersion",
                                                                     "_DoDesignedFor",
                                                                     "_DoLicence",
                                                                     "_DoShowAbout",
                                                                     "_DoCanClose",
                                                                     "_DoClose"};

struct MisspeltName {
    std::string exported;
    std::string_view meant;
};

// Exported names that differ from an entry point only in letter case or leading
// underscores ("DoCreate", "_docreate", "__DoCreate"): the host would never call them.
std::vector<MisspeltName> MisspeltEntryPoints(const std::vector<std::string>& exported);
