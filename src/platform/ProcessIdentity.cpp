// getpid and /proc/<pid>/stat behind ProcessIdentity.
#include "platform/ProcessIdentity.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// Field 22 of /proc/<pid>/stat, the start time; 0 when the process does not exist. Read with
// plain system calls: a stream here would set up the C++ locale machinery at every start.
std::uint64_t readStartTicks(long pid)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    std::string line(4096, '\0');
    std::size_t filled = 0;
    while (filled < line.size()) {
        const ssize_t got = ::read(fd, line.data() + filled, line.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    ::close(fd);
    line.resize(filled);
    // The name in field 2 may hold blanks and parentheses: count from the last ")".
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::size_t at = close + 1;
    std::string_view field;
    for (int index = 3; index <= 22; ++index) {
        at = line.find_first_not_of(" \n", at);
        if (at == std::string::npos) {
            return 0;
        }
        const std::size_t end = std::min(line.find_first_of(" \n", at), line.size());
        field = std::string_view(line).substr(at, end - at);
        at = end;
    }
    std::uint64_t ticks = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), ticks);
    return error == std::errc() && end == field.data() + field.size() ? ticks : 0;
}

} // namespace

ProcessIdentity currentProcess()
{
    const long pid = static_cast<long>(getpid());
    return {pid, readStartTicks(pid)};
}

bool processRuns(const ProcessIdentity& process)
{
    if (process.pid <= 0) {
        return false;
    }
    const std::uint64_t ticks = readStartTicks(process.pid);
    return ticks != 0 && ticks == process.startTicks;
}
