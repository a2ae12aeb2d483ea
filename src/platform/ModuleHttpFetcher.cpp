/*
 * Loads the network module from an absolute path on the first get and hands every request to the
 * fetcher that the module's factory makes with this object's limits. A failed load stores its
 * reason in m_loadError, prints it and returns a default HttpResponse. m_fetcher stays empty after
 * a failure, so the next get tries the load again. cancel reaches only a fetcher that already
 * exists.
 */
#include "platform/ModuleHttpFetcher.h"

#include "platform/NetworkModule.h"

#include <cstdio>
#include <utility>

ModuleHttpFetcher::ModuleHttpFetcher(LibraryLoader& loader, std::string modulePath,
                                     HttpLimits limits)
    : m_loader(loader), m_modulePath(std::move(modulePath)), m_limits(limits)
{}

// The module stays loaded: the network libraries keep threads and global state until the
// program ends.
ModuleHttpFetcher::~ModuleHttpFetcher() = default;

bool ModuleHttpFetcher::loadModule()
{
    // A relative path would be looked up from the current folder: never load that.
    if (!m_modulePath.starts_with('/')) {
        m_loadError = "no program folder, so no network module";
        return false;
    }
    LibraryLoader::Handle module = m_loader.load(m_modulePath);
    if (module == nullptr) {
        m_loadError = "the network module " + m_modulePath + " cannot be loaded";
        return false;
    }
    // A module built with another factory generation exports no symbol of this name, so create is
    // null and the module is refused without being called.
    auto create =
        reinterpret_cast<NetworkModuleFactory>(m_loader.symbol(module, NetworkModuleFactoryName));
    HttpFetcher* fetcher =
        create != nullptr
            ? create(m_limits.stallTimeout.count(), m_limits.deadline.count(), m_limits.maximumBody)
            : nullptr;
    if (fetcher == nullptr) {
        m_loadError = m_modulePath + " is not a usable network module";
        // The module is released only when no fetcher came from it; once a fetcher exists, the
        // module's code must stay mapped.
        m_loader.release(module);
        return false;
    }
    m_fetcher.reset(fetcher);
    m_loadError.clear();
    return true;
}

HttpResponse ModuleHttpFetcher::get(const std::string& address, const std::string& userAgent)
{
    if (!m_fetcher && !loadModule()) {
        std::fprintf(stderr, "fiskalo: %s\n", m_loadError.c_str());
        return {};
    }
    return m_fetcher->get(address, userAgent);
}

void ModuleHttpFetcher::cancel()
{
    if (m_fetcher) {
        m_fetcher->cancel();
    }
}
