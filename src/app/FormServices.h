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
class EmbeddedResource;
class HttpFetcher;
class HelpViewer;
class LibraryLoader;
class LogFiles;
class MessageService;
class SystemColours;
class SystemInfoSource;
class UrlOpener;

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
    std::string userFolder; // the user's own data folder; plug-ins in its PLUGINS/ load too
    Clipboard* clipboard = nullptr;
    // The about box and the update wizard; without them the real ones are used.
    UrlOpener* urls = nullptr;
    const SystemInfoSource* systemInfo = nullptr;
    std::function<std::unique_ptr<EmbeddedResource>()> termsDocument;
    HttpFetcher* http = nullptr; // the update check's download
    std::string updateAddress;   // replaces the update-information file's address when set
    HelpViewer* help = nullptr;  // the help window; no help without it
    // Whether the desktop offers a tray; asked at each hiding.
    std::function<bool()> systemTrayAvailable;
};
