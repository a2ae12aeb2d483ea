// Self-pipe signal handling: the handlers only write one byte and arm an alarm.
#include "platform/EndingSignals.h"

#include "platform/RunEndSigns.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace EndingSignals {
namespace {

constexpr int Handled[] = {SIGTERM, SIGHUP, SIGINT};

std::atomic<int> firstSignal{0};
int pipeRead = -1;
int pipeWrite = -1;
unsigned bound = 5;

// Ends the process as the first signal would have ended it.
void endAsAsked(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
    _exit(128 + signal); // the signal was held somewhere; end all the same
}

void onAlarm(int)
{
    // The close did not end in time: whatever call runs now hangs, and the next start may
    // ask about it, so no sign of an outside end is left.
    const int signal = firstSignal.load();
    endAsAsked(signal != 0 ? signal : SIGTERM);
}

void onEndingSignal(int signal)
{
    int none = 0;
    if (!firstSignal.compare_exchange_strong(none, signal)) {
        RunEndSigns::markEndedFromOutside(signal);
        endAsAsked(signal); // asked twice: no more waiting
    }
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(pipeWrite, &byte, 1);
    alarm(bound);
    errno = savedErrno;
}

} // namespace

int install(unsigned boundSeconds)
{
    if (pipeRead >= 0) {
        return pipeRead;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        return -1;
    }
    pipeRead = ends[0];
    pipeWrite = ends[1];
    bound = boundSeconds > 0 ? boundSeconds : 1;
    struct sigaction alarmAction {};
    alarmAction.sa_handler = onAlarm;
    sigemptyset(&alarmAction.sa_mask);
    sigaction(SIGALRM, &alarmAction, nullptr);
    for (const int signal : Handled) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        if (before.sa_handler == SIG_IGN) {
            continue; // started with nohup or the like: that choice stays
        }
        struct sigaction action {};
        action.sa_handler = onEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
    return pipeRead;
}

void drain()
{
    char bytes[16];
    while (pipeRead >= 0 && read(pipeRead, bytes, sizeof bytes) > 0) {
    }
}

int received()
{
    return firstSignal.load();
}

} // namespace EndingSignals
