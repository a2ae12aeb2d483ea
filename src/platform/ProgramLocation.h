// Where the running program lives: its folder is the program folder for logs and settings.
#pragma once

#include <string>

// Keeps argument 0 for runningProgramFolder(), for systems without /proc; main calls it
// before anything asks for the folder.
void rememberProgramArgument(const char* argument0);

// The folder of the running program file, ending in "/": the kernel's /proc/self/exe, else
// argument 0 (see programFolderFromArgument). Empty when neither tells: never the current
// folder, which would take plug-ins and settings from wherever the program was started.
std::string runningProgramFolder();

// The folder of the program named by argument 0, made absolute and free of links: a name
// with a "/" directly, a bare name through the absolute entries of `searchPath` (a PATH
// value). Empty when no such program file is found.
std::string programFolderFromArgument(const std::string& argument0, const char* searchPath);

// The folder part of a path, up to and including its last "/"; empty without one.
std::string folderOf(const std::string& path);

bool isExistingFile(const std::string& path);
bool folderExists(const std::string& path);
