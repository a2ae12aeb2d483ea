// One HTTP(S) GET behind an interface, so tests can answer it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// A fetch without an answer or progress for this long, one that is not complete after the
// deadline (a server that trickles a byte now and then), or one with a larger body, ends as
// a failed connection.
inline constexpr std::chrono::milliseconds DefaultHttpStallTimeout{20000};
inline constexpr std::chrono::milliseconds DefaultHttpDeadline{60000};
inline constexpr int64_t DefaultHttpMaximumBody = 4 * 1024 * 1024;

struct HttpLimits {
    std::chrono::milliseconds stallTimeout = DefaultHttpStallTimeout;
    std::chrono::milliseconds deadline = DefaultHttpDeadline;
    int64_t maximumBody = DefaultHttpMaximumBody;
};

struct HttpResponse {
    enum class Outcome {
        Body,             // the server answered with a status below 300
        HttpError,        // the server answered with an error status (300 or above)
        ConnectionFailed, // no answer: refused, unreachable, TLS failure, time-out, too large
        Cancelled,        // the user ended the wait (see cancel())
    };
    Outcome outcome = Outcome::ConnectionFailed;
    int status = 0;
    std::string body;
};

class HttpFetcher {
public:
    virtual ~HttpFetcher() = default;
    // Blocks until the answer is complete; the caller's windows keep being served, user
    // input included, so that the wait can be ended with cancel().
    virtual HttpResponse get(const std::string& address, const std::string& userAgent) = 0;
    // Ends a running get() with Outcome::Cancelled; does nothing when none runs.
    virtual void cancel() = 0;
};
