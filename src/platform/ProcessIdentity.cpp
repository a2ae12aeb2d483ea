// getpid and /proc/<pid>/stat behind ProcessIdentity.
#include "platform/ProcessIdentity.h"

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Field 22 of /proc/<pid>/stat, the start time; 0 when the process does not exist.
std::uint64_t StartTicks(long pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!file || !std::getline(file, line)) {
        return 0;
    }
    // The name in field 2 may hold blanks and parentheses: count from the last ")".
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    for (int index = 3; index <= 22; ++index) {
        if (!(fields >> field)) {
            return 0;
        }
    }
    return std::stoull(field);
}

} // namespace

ProcessIdentity CurrentProcess()
{
    const long pid = static_cast<long>(getpid());
    return {pid, StartTicks(pid)};
}

bool ProcessRuns(const ProcessIdentity& process)
{
    if (process.pid <= 0) {
        return false;
    }
    const std::uint64_t ticks = StartTicks(process.pid);
    return ticks != 0 && ticks == process.startTicks;
}
