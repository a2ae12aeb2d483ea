// An exclusive lock that is waited for only so long: anyone who may read a file or folder
// can hold a lock on it, and the program must never freeze for them.
#pragma once

#include <chrono>
#include <string>

inline constexpr std::chrono::milliseconds DefaultLockWait{2000};

// Takes the exclusive flock() of an open file or folder; false when another holder keeps it
// longer than `wait` (or the descriptor cannot be locked at all).
bool lockExclusiveWithin(int fd, std::chrono::milliseconds wait = DefaultLockWait);

// lockExclusiveWithin for the lock named `key` (a path), waited for at most once a run:
// after one wait has run out, a holder that keeps it is not waited for again, so a lock held
// by someone else costs the run one wait, not one per write.
bool lockExclusiveWaitingOnce(int fd, const std::string& key,
                              std::chrono::milliseconds wait = DefaultLockWait);
