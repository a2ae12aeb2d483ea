// The plug-ins the user switched off after a run died in them, kept in kelta.ini in a
// section of our own, which the original program's keys and other readers leave alone.
#pragma once

#include <string>
#include <vector>

inline constexpr std::string_view SwitchedOffSection = "Fiskalo.AbgeschaltetePlugIns";

// The full paths, in the order they were switched off.
std::vector<std::string> ReadSwitchedOffPlugIns(const std::string& configFile);
// Adds or removes one path; false when kelta.ini could not be written.
bool SwitchOffPlugIn(const std::string& configFile, const std::string& path);
bool SwitchOnPlugIn(const std::string& configFile, const std::string& path);
