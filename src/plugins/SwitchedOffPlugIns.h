// The plug-ins the user switched off after a run died in them or a call of theirs failed,
// kept in kelta.ini in a section of our own, which other keys and readers leave alone.
#pragma once

#include <string>
#include <vector>

inline constexpr std::string_view SwitchedOffSection = "Fiskalo.AbgeschaltetePlugIns";

// The full paths, in the order they were switched off.
std::vector<std::string> readSwitchedOffPlugIns(const std::string& configFile);
// Adds or removes one path; false when kelta.ini could not be written.
bool switchOffPlugIn(const std::string& configFile, const std::string& path);
bool switchOnPlugIn(const std::string& configFile, const std::string& path);
// Switches on every plug-in whose file changed (size or modification time) since it was
// switched off, a rebuilt or updated one; returns their paths.
std::vector<std::string> switchOnChangedPlugIns(const std::string& configFile);
