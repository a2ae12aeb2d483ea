// /proc and prctl behind the descendants' clean-up.
#include "platform/Descendants.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The number of the first interrupting signal, 0 until one arrives; it is atomic because a signal
// handler sets it.
std::atomic<int> firstInterruption{0};

void onInterruption(int signal)
{
    int none = 0;
    // Only the first signal is kept, because the exchange succeeds only while the value is still
    // 0: SIGINT (2) followed by SIGTERM leaves 2 recorded.
    firstInterruption.compare_exchange_strong(none, signal);
}

// The processes whose parent is this one, read from /proc/<pid>/stat.
std::vector<pid_t> children()
{
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return found;
    }
    const pid_t self = getpid();
    while (const dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        // Skips ".", "self" and every other entry that is not a positive decimal number taking up
        // the whole name.
        if (end == entry->d_name || *end != '\0' || pid <= 0) {
            continue;
        }
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        FILE* stat = std::fopen(path, "re");
        if (stat == nullptr) {
            continue;
        }
        char line[512];
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        if (!read) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const char* close = nullptr;
        // The last ')' ends the name, since the name may hold ')' itself: in "12 (a) b) S 7" the
        // close is the second ')', giving state 'S' and parent 7.
        for (const char* at = line; *at != '\0'; ++at) {
            if (*at == ')') {
                close = at;
            }
        }
        char state = 0;
        long parent = 0;
        if (close != nullptr && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2 &&
            parent == self) {
            found.push_back(static_cast<pid_t>(pid));
        }
    }
    closedir(proc);
    return found;
}

} // namespace

bool becomeSubreaper()
{
    return prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0;
}

void endDescendants()
{
    // Each round scans, kills, reaps and sleeps about 10 ms, so 100 rounds bound the clean-up to
    // about a second.
    for (int round = 0; round < 100; ++round) {
        const std::vector<pid_t> found = children();
        if (found.empty()) {
            return;
        }
        for (const pid_t pid : found) {
            kill(pid, SIGKILL);
        }
        // Reaped, so the next round finds their orphans, not them.
        int status = 0;
        // WNOHANG reaps every child that has already died and never blocks on one still ending.
        while (waitpid(-1, &status, WNOHANG) > 0) {
        }
        usleep(10 * 1000);
    }
}

void noteInterruptions()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        // A signal the program was started to ignore stays ignored.
        if (before.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = onInterruption;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

int interruptSignal()
{
    return firstInterruption.load();
}
