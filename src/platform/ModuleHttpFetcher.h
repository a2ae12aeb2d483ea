// The program's HttpFetcher: loads the network module at the first request and hands every
// request on to the fetcher it makes.
#pragma once

#include "platform/DynamicLibrary.h"
#include "platform/HttpFetcher.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class ModuleHttpFetcher final : public HttpFetcher {
public:
    ModuleHttpFetcher(LibraryLoader& loader, std::string modulePath, HttpLimits limits = {});
    ~ModuleHttpFetcher() override;

    // Without the module every request ends as a failed connection, and the next one tries
    // to load it again.
    HttpResponse get(const std::string& address, const std::string& userAgent) override;
    void cancel() override;

    bool moduleLoaded() const { return m_fetcher != nullptr; }
    // Why the module could not be used, for the error output; empty after a success.
    const std::string& loadError() const { return m_loadError; }

private:
    bool loadModule();

    LibraryLoader& m_loader;
    std::string m_modulePath;
    HttpLimits m_limits;
    std::unique_ptr<HttpFetcher> m_fetcher;
    std::string m_loadError;
};
