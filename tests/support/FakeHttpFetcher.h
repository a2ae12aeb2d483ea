// An HTTP fetcher that never touches the network: each get() is recorded and answered with
// the response set beforehand, a failed connection unless a test says otherwise.
#pragma once

#include "platform/HttpFetcher.h"

#include <string>
#include <vector>

class FakeHttpFetcher final : public HttpFetcher {
public:
    HttpResponse get(const std::string& address, const std::string&) override
    {
        requests.push_back(address);
        return response;
    }
    void cancel() override { ++cancels; }

    HttpResponse response; // ConnectionFailed by default
    std::vector<std::string> requests;
    int cancels = 0;
};
