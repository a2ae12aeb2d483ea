// What the main window needs from outside: the program passes the real services,
// tests pass doubles.
#pragma once

#include "platform/Clock.h"
#include "platform/QtLibraryVersion.h"
#include "platform/RegionalSettings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class Clipboard;
class HelpViewer;
class LibraryLoader;
class LogFiles;
class MessageService;
class SystemColours;

struct FormServices {
    MessageService* messages = nullptr;
    LogFiles* logs = nullptr;
    const SystemColours* systemColours = nullptr;
    RegionalSettings regional;
    std::shared_ptr<const Clock> clock;
    std::function<LibraryVersion()> commonControlsVersion;
    std::vector<std::string> arguments; // element 0 is the program's own path
    std::string programFolder;          // the running program's folder, ending in "/"
    std::string dataFolder; // kelta.ini and the logs, ending in "/"; empty: the program folder
    LibraryLoader* libraries = nullptr; // plug-in loading; none loaded without it
    Clipboard* clipboard = nullptr;
    HelpViewer* help = nullptr; // the help window; no help without it
    // Whether the desktop offers a tray; asked at each hiding.
    std::function<bool()> systemTrayAvailable;
};
