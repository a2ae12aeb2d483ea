// A function run in a child process of its own that reports line by line over a pipe; the
// parent reads the lines with a time limit and learns how the child ended. Code that may
// crash or hang (a plug-in under test) runs there, so the parent always gets to report.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// How a child ended: by a signal (its number) or with an exit status.
struct ChildEnd {
    bool signalled = false;
    int signal = 0;
    int exitStatus = 0;
};

class ChildProcess final {
public:
    // A line longer than this is cut; the rest of it is dropped.
    static constexpr std::size_t MaxLineBytes = 64 * 1024;

    // Forks; the child runs body with the pipe's writing end and _exits with its result. The
    // child leads a process group of its own, so whatever it starts ends with it.
    // The parent must not have started threads (forking copies only the calling one).
    explicit ChildProcess(const std::function<int(int reportFd)>& body);
    // Kills and reaps a child that still runs.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }

    enum class Read { Line, TimedOut, Closed };
    // The next line without its line end, waiting at most limit.
    Read readLine(std::string& line, std::chrono::milliseconds limit);

    // Kills the child and every process of its group.
    void kill();
    // True once the child has ended (it is reaped then; wait() answers at once). Whatever
    // else of its group still runs (a helper it forked) is killed.
    bool ended();
    // Waits for the end (after the pipe closed or kill()).
    ChildEnd wait();
    // Waits at most limit; nothing when the child still runs then.
    std::optional<ChildEnd> waitFor(std::chrono::milliseconds limit);

private:
    void reaped(int status);

    pid_t m_pid = -1;
    pid_t m_group = -1;
    std::optional<ChildEnd> m_end;
    int m_fd = -1;
    std::string m_pending;
    bool m_closed = false;
};

// "SIGSEGV" and so on; "signal N" for the rare ones.
std::string signalName(int signal);
