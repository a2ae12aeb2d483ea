// fiskalo-plugin-check --folders: every folder the program searches for plug-ins, every file
// there, and whether the program loads it or why not, by the same rules as the program.
#pragma once

#include <ostream>
#include <string>

// programFolder ends in "/". Files that pass the name rules are loaded in a child process
// of their own to learn whether they load. Returns 0.
int listPluginFolders(std::ostream& out, bool german, const std::string& programFolder);
