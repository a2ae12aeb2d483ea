// The checker's child process: loads one plug-in file with the program's own host code and
// a hidden main window, makes every call the program would make and reports each over a
// CheckChannel before it makes it, so the parent can name the call a crash or hang ends.
#pragma once

#include <chrono>
#include <string>

class CheckChannel;

// Runs the calls; german picks the report's language; configFile is the kelta.ini the
// plug-in is given (in a scratch folder the caller removes). After each call that may start
// work of the plug-in's own (a timer, a thread) the event loop runs for settle, as the
// program's would. Returns 0 when the file passed. Needs a QApplication.
int runPluginCalls(const std::string& path, bool german, CheckChannel& channel,
                   const std::string& configFile, std::chrono::milliseconds settle);
