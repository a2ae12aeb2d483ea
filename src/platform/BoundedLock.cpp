/*
 * Bounds how long an exclusive flock() is waited for, and keeps in one process-wide LockWaits
 * whether any wait has run out. lockExclusiveWithin retries a non-blocking flock every 10 ms until
 * its deadline. lockExclusiveWaitingOnce passes it the full wait until one wait fails, then zero,
 * and records that first key. takeGivenUpLock hands the key out once, and forgetLockWaits clears
 * the state.
 */
#include "platform/BoundedLock.h"

#include <cerrno>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <thread>

namespace {

struct LockWaits {
    std::mutex mutex;
    bool spent = false;  // a wait ran out in this run
    std::string givenUp; // the first lock that was given up
    bool told = false;
};

LockWaits& lockWaits()
{
    static LockWaits waits;
    return waits;
}

} // namespace

bool lockExclusiveWaitingOnce(int fd, const std::string& key, std::chrono::milliseconds wait)
{
    LockWaits& waits = lockWaits();
    bool spent = false;
    {
        const std::lock_guard guard(waits.mutex);
        // Read under the mutex and then released, so other threads are not held for the whole
        // wait.
        spent = waits.spent;
    }
    if (lockExclusiveWithin(fd, spent ? std::chrono::milliseconds(0) : wait)) {
        return true;
    }
    const std::lock_guard guard(waits.mutex);
    if (!waits.spent) {
        waits.spent = true;
        waits.givenUp = key;
    }
    return false;
}

std::string takeGivenUpLock()
{
    LockWaits& waits = lockWaits();
    const std::lock_guard guard(waits.mutex);
    if (!waits.spent || waits.told) {
        return {};
    }
    waits.told = true;
    return waits.givenUp;
}

void forgetLockWaits()
{
    LockWaits& waits = lockWaits();
    const std::lock_guard guard(waits.mutex);
    waits.spent = false;
    waits.givenUp.clear();
    waits.told = false;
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
        // Checked after a try, so a zero wait still makes exactly one attempt.
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
