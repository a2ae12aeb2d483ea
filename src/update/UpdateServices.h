// What the update check and its wizard need from outside; all of it is required.
#pragma once

#include <memory>

class Clipboard;
class Clock;
class HttpFetcher;
class MessageService;
class UrlOpener;

struct UpdateServices {
    MessageService& messages;
    UrlOpener& urls;
    Clipboard& clipboard;
    HttpFetcher& http; // the download of the update-information file
    std::shared_ptr<const Clock> clock;
};
