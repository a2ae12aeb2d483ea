// sigaction with SA_SIGINFO on an alternate stack; only async-signal-safe calls inside.
#include "platform/FatalSignals.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

namespace {

// The descriptor the handler writes to; while it is negative, no line is written.
int reportFd = -1;

// Appends value in hexadecimal (no "0x") at out; returns the new end.
char* writeHex(char* out, std::uintptr_t value)
{
    // Two hex digits per byte, so 16 on a 64-bit machine, enough for any address.
    char digits[2 * sizeof value];
    int count = 0;
    // A do-while, so an address of 0 still writes the digit "0".
    do {
        digits[count++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    while (count > 0) {
        *out++ = digits[--count];
    }
    return out;
}

void onFatalSignal(int signal, siginfo_t* info, void*)
{
    char line[64] = "S ";
    char* end = line + 2;
    // At most two decimal digits: SIGSEGV (11) at address 0x10 gives "S 11 10\n", well inside 64
    // bytes.
    if (signal >= 10) {
        *end++ = static_cast<char>('0' + signal / 10);
    }
    *end++ = static_cast<char>('0' + signal % 10);
    *end++ = ' ';
    end =
        writeHex(end, reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr));
    *end++ = '\n';
    if (reportFd >= 0) {
        [[maybe_unused]] const ssize_t written =
            write(reportFd, line, static_cast<size_t>(end - line));
    }
    // With the default action back, the re-raised signal stays blocked until the handler returns,
    // and then ends the process as it would have.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    raise(signal);
}

} // namespace

void reportFatalSignals(int fd)
{
    reportFd = fd;
    // Static, so the alternate stack is allocated and installed only once; later calls only change
    // the descriptor and reinstall the handlers.
    static char* alternateStack = nullptr;
    if (alternateStack == nullptr) {
        constexpr std::size_t size = 64 * 1024;
        alternateStack = static_cast<char*>(std::malloc(size));
        if (alternateStack != nullptr) {
            stack_t stack{};
            stack.ss_sp = alternateStack;
            stack.ss_size = size;
            sigaltstack(&stack, nullptr);
        }
    }
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP}) {
        sigaction(signal, &action, nullptr);
    }
}
