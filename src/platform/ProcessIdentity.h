// Which process this is, and whether a process seen before still runs. A process number
// alone is not enough: numbers are reused, so the start time comes along.
#pragma once

#include <cstdint>

struct ProcessIdentity {
    long pid = 0;
    std::uint64_t startTicks = 0; // since boot, in clock ticks
    bool operator==(const ProcessIdentity&) const = default;
};

ProcessIdentity currentProcess();

// True while the process with this number and start time runs.
bool processRuns(const ProcessIdentity& process);
