// The HTTP(S) GET over QNetworkAccessManager inside a nested event loop.
#pragma once

#include "platform/HttpFetcher.h"

#include <chrono>
#include <cstdint>
#include <memory>

class QNetworkAccessManager;

class QtHttpFetcher final : public HttpFetcher {
public:
    static constexpr std::chrono::milliseconds DefaultStallTimeout{20000};
    static constexpr int64_t DefaultMaximumBody = 4 * 1024 * 1024;

    // A fetch without an answer or progress for stallTimeout, or with a body larger than
    // maximumBody, ends as a failed connection.
    explicit QtHttpFetcher(std::chrono::milliseconds stallTimeout = DefaultStallTimeout,
                           int64_t maximumBody = DefaultMaximumBody);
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
