// fork, a pipe and poll behind ChildProcess.
#include "platform/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

ChildProcess::ChildProcess(const std::function<int(int reportFd)>& body)
{
    int fds[2];
    // O_CLOEXEC keeps the pipe from leaking into programs the child may exec; on failure the
    // object stays unstarted.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    m_pid = fork();
    if (m_pid == 0) {
        setpgid(0, 0);
        close(fds[0]);
        int status = 1;
        // An exception from body ends the child with status 1 instead of unwinding into the
        // parent's copied code.
        try {
            status = body(fds[1]);
        } catch (...) {
            status = 1;
        }
        close(fds[1]);
        _exit(status); // the parent's atexit handlers and buffers are not ours to run
    }
    // The parent drops its writing end, or read would never see end of file once the child closes
    // its own.
    close(fds[1]);
    // Fork failed: m_pid stays negative, so started() is false and readLine reports Closed.
    if (m_pid < 0) {
        close(fds[0]);
        return;
    }
    setpgid(m_pid, m_pid); // also here: the child may not have run yet
    m_group = m_pid;
    m_fd = fds[0];
}

ChildProcess::~ChildProcess()
{
    // Kill, then wait, so no zombie is left; when the child is already reaped, its group is still
    // killed again.
    if (m_pid > 0) {
        kill();
        wait();
    } else if (m_group > 0) {
        ::kill(-m_group, SIGKILL);
    }
    if (m_fd >= 0) {
        close(m_fd);
    }
}

ChildProcess::Read ChildProcess::readLine(std::string& line, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Buffered lines are handed out before any read: with m_pending "ab\ncd", line becomes
        // "ab" and "cd" stays.
        const std::size_t end = m_pending.find('\n');
        if (end != std::string::npos) {
            line = m_pending.substr(0, std::min(end, MaxLineBytes));
            m_pending.erase(0, end + 1);
            return Read::Line;
        }
        if (m_pending.size() > MaxLineBytes) {
            // Without a line end the buffer is cut back on each pass, so it never grows much
            // beyond MaxLineBytes plus one read.
            m_pending.resize(MaxLineBytes); // keep reading until the line ends
        }
        if (m_closed || m_fd < 0) {
            // At end of file an unterminated last piece is still returned as a line; the next call
            // reports Closed.
            if (!m_pending.empty()) {
                line = std::move(m_pending);
                m_pending.clear();
                return Read::Line;
            }
            return Read::Closed;
        }
        // Recomputed on every pass, so retries after EINTR do not stretch the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return Read::TimedOut;
        }
        pollfd watched{m_fd, POLLIN, 0};
        const int ready = poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            return Read::TimedOut;
        }
        char buffer[4096];
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // End of file and read errors alike mark the stream closed; the loop then drains
            // m_pending.
            m_closed = true;
            continue;
        }
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
}

void ChildProcess::kill()
{
    // The negative group id reaches any helpers; the direct signal also reaches the child itself.
    if (m_group > 0) {
        ::kill(-m_group, SIGKILL);
    }
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
    }
}

void ChildProcess::reaped(int status)
{
    // m_pid becomes -1 at once, so no later kill() can hit a reused process id.
    m_pid = -1;
    ChildEnd end;
    if (WIFSIGNALED(status)) {
        end.signalled = true;
        end.signal = WTERMSIG(status);
    } else {
        end.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }
    m_end = end;
    // A helper the child forked must not outlive the check.
    if (m_group > 0) {
        ::kill(-m_group, SIGKILL);
    }
}

bool ChildProcess::ended()
{
    if (m_end) {
        return true;
    }
    if (m_pid <= 0) {
        return false;
    }
    int status = 0;
    pid_t done = 0;
    // WNOHANG returns 0 while the child runs; the loop repeats only when a signal interrupted the
    // call.
    while ((done = waitpid(m_pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (done == m_pid) {
        reaped(status);
        return true;
    }
    return false;
}

ChildEnd ChildProcess::wait()
{
    if (m_end) {
        return *m_end;
    }
    // A child that never started is reported as exit status 1.
    if (m_pid <= 0) {
        ChildEnd end;
        end.exitStatus = 1;
        return end;
    }
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    reaped(status);
    return *m_end;
}

std::optional<ChildEnd> ChildProcess::waitFor(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Checks every 10 ms; a zero limit makes a single check.
    while (!ended()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return std::nullopt;
        }
        // No descriptor tells a child's end without a signal handler; a short nap is enough.
        usleep(10 * 1000);
    }
    return m_end;
}

std::string signalName(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGTRAP:
        return "SIGTRAP";
    case SIGKILL:
        return "SIGKILL";
    case SIGTERM:
        return "SIGTERM";
    case SIGPIPE:
        return "SIGPIPE";
    default:
        return "signal " + std::to_string(signal);
    }
}
