// What the about box needs from outside. The references and the terms of use are required;
// help may be absent.
#pragma once

#include <functional>
#include <memory>

class Clipboard;
class EmbeddedResource;
class HelpViewer;
class LogFiles;
class MessageService;
class SystemInfoSource;
class UrlOpener;

struct AboutServices {
    MessageService& messages;
    LogFiles& logs;
    UrlOpener& urls;
    Clipboard& clipboard;
    const SystemInfoSource& systemInfo;
    char decimalSeparator = ','; // of the numbers in the system table
    HelpViewer* help = nullptr;  // no help without it
    // The terms of use.
    std::function<std::unique_ptr<EmbeddedResource>()> termsDocument;
};
