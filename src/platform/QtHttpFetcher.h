// The HTTP(S) GET over QNetworkAccessManager inside a nested event loop. It is built into
// the network module (see NetworkModule.h), not into the program.
#pragma once

#include "platform/HttpFetcher.h"

#include <memory>

class QEventLoop;
class QNetworkAccessManager;

class QtHttpFetcher final : public HttpFetcher {
public:
    explicit QtHttpFetcher(HttpLimits limits = {});
    ~QtHttpFetcher() override;

    HttpResponse get(const std::string& address, const std::string& userAgent) override;
    void cancel() override;
    // Whether a request has started the network stack yet.
    bool networkStarted() const { return m_manager != nullptr; }

private:
    HttpLimits m_limits;
    // The loop of the running get(), for cancel().
    QEventLoop* m_running = nullptr;
    bool m_cancelled = false;
    // Made at the first request, so that a run without one never starts the network stack.
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
