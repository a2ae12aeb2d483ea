// What the main window needs from outside: the program passes the real services,
// tests pass doubles. The pointers marked required must be set; the others switch a
// feature off when null.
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
    MessageService* messages = nullptr;           // required
    LogFiles* logs = nullptr;                     // required
    const SystemColours* systemColours = nullptr; // required
    RegionalSettings regional;
    std::shared_ptr<const Clock> clock; // required
    std::function<LibraryVersion()> commonControlsVersion;
    std::vector<std::string> arguments; // element 0 is the program's own path
    std::string programFolder;          // the running program's folder, ending in "/"
    std::string dataFolder; // kelta.ini and the logs, ending in "/"; empty: the program folder
    LibraryLoader* libraries = nullptr; // plug-in loading; none loaded without it
    std::string userFolder;         // the user's own data folder; plug-ins in its PLUGINS/ load too
    Clipboard* clipboard = nullptr; // required
    UrlOpener* urls = nullptr;      // required
    const SystemInfoSource* systemInfo = nullptr; // required: the about box's table
    // The terms of use; the document built into the program when empty.
    std::function<std::unique_ptr<EmbeddedResource>()> termsDocument;
    HttpFetcher* http = nullptr; // required: the update check's download
    std::string updateAddress;   // replaces the update-information file's address when set
    HelpViewer* help = nullptr;  // the help window; no help without it
    // Whether the desktop offers a tray; asked at each hiding.
    std::function<bool()> systemTrayAvailable;
    // Where a start with "/zeigen" asks the hidden window back; unset or empty: nowhere.
    std::function<std::string()> showRequestPath;
};

// Whether every required service is set.
inline bool hasRequiredServices(const FormServices& services)
{
    return services.messages != nullptr && services.logs != nullptr &&
           services.systemColours != nullptr && services.clock != nullptr &&
           services.clipboard != nullptr && services.urls != nullptr &&
           services.systemInfo != nullptr && services.http != nullptr;
}
