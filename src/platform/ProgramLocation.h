// Where the running program lives: its folder is the program folder for logs and settings.
#pragma once

#include <string>

// The folder of the running program file, ending in "/". Falls back to the current
// folder when the kernel cannot tell (no /proc).
std::string RunningProgramFolder();

// The folder part of a path, up to and including its last "/"; empty without one.
std::string FolderOf(const std::string& path);

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
