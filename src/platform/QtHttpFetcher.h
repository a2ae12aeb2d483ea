// The HTTP(S) GET over QNetworkAccessManager inside a nested event loop. It is built into
// the network module (see NetworkModule.h), not into the program.
#pragma once

#include "platform/HttpFetcher.h"

#include <chrono>
#include <cstdint>
#include <memory>

class QNetworkAccessManager;

class QtHttpFetcher final : public HttpFetcher {
public:
    explicit QtHttpFetcher(std::chrono::milliseconds stallTimeout = DefaultHttpStallTimeout,
                           int64_t maximumBody = DefaultHttpMaximumBody);
    ~QtHttpFetcher() override;

    HttpResponse get(const std::string& address, const std::string& userAgent) override;
    // Whether a request has started the network stack yet.
    bool networkStarted() const { return m_manager != nullptr; }

private:
    std::chrono::milliseconds m_stallTimeout;
    int64_t m_maximumBody;
    // Made at the first request, so that a run without one never starts the network stack.
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
