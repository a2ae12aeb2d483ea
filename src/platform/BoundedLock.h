// An exclusive lock that is waited for only so long: anyone who may read a file or folder
// can hold a lock on it, and the program must never freeze for them.
#pragma once

#include <chrono>
#include <string>

inline constexpr std::chrono::milliseconds DefaultLockWait{2000};

// Takes the exclusive flock() of an open file or folder; false when another holder keeps it
// longer than `wait` (or the descriptor cannot be locked at all).
bool lockExclusiveWithin(int fd, std::chrono::milliseconds wait = DefaultLockWait);

// lockExclusiveWithin for the lock named `key` (a path), with one wait per run for all locks:
// once a wait has run out, no lock is waited for again in this run (a holder of one file is
// likely the holder of the others), so someone else's lock costs the run one wait in all.
bool lockExclusiveWaitingOnce(int fd, const std::string& key,
                              std::chrono::milliseconds wait = DefaultLockWait);

// The key of the lock whose wait ran out, the first time it is asked after that; empty
// otherwise. The log tells it once.
std::string takeGivenUpLock();

// Starts the count afresh, as a new run would (tests).
void forgetLockWaits();
