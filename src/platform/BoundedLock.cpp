#include "platform/BoundedLock.h"

#include <cerrno>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <thread>

namespace {

std::mutex& givenUpMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The locks whose wait has run out once in this run.
std::set<std::string>& givenUpLocks()
{
    static std::set<std::string> keys;
    return keys;
}

} // namespace

bool lockExclusiveWaitingOnce(int fd, const std::string& key, std::chrono::milliseconds wait)
{
    bool givenUp = false;
    {
        const std::lock_guard guard(givenUpMutex());
        givenUp = givenUpLocks().contains(key);
    }
    if (lockExclusiveWithin(fd, givenUp ? std::chrono::milliseconds(0) : wait)) {
        return true;
    }
    if (!givenUp) {
        const std::lock_guard guard(givenUpMutex());
        givenUpLocks().insert(key);
    }
    return false;
}

bool lockExclusiveWithin(int fd, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
