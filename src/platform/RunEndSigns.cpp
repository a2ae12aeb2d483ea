// sigaction with SA_SIGINFO; inside the handlers only open, write, close, sigaction, raise
// and the unwinder, which install() has run once so that it allocates nothing later.
#include "platform/RunEndSigns.h"

#include "platform/WholeWrite.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <initializer_list>
#include <ucontext.h>
#include <unistd.h>

namespace RunEndSigns {
namespace {

constexpr std::size_t MaxRanges = 16;
// "file=" and a path of up to 4096 bytes with every byte escaped, and the line end.
constexpr std::size_t MaxLineBytes = 8 + 2 * 4096;
constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr int EndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

struct Library {
    std::atomic<bool> used{false};
    std::size_t rangeCount = 0;
    std::uintptr_t begin[MaxRanges] = {};
    std::uintptr_t end[MaxRanges] = {};
    char lines[MaxLineBytes] = {}; // written before used is set
    std::size_t lineBytes = 0;
};

std::array<Library, MaxLibraries> libraries;
std::atomic<int> currentCall{-1};
char* markerPath = nullptr;
char* header = nullptr;
std::size_t headerBytes = 0;
struct sigaction previous[NSIG];
bool installed = false;

void writeText(int fd, const char* text)
{
    writeAll(fd, std::string_view(text, std::strlen(text)));
}

// "ende=<value><number>\n" at the marker's end, or a whole new marker naming slot.
void leaveSign(const char* value, int number, int slot)
{
    if (markerPath == nullptr) {
        return;
    }
    const int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    const int fd = slot >= 0 ? ::open(markerPath, flags | O_CREAT | O_TRUNC, 0600)
                             : ::open(markerPath, flags | O_APPEND);
    if (fd < 0) {
        return;
    }
    if (slot >= 0) {
        writeAll(fd, std::string_view(header, headerBytes));
        writeAll(fd, std::string_view(libraries[slot].lines, libraries[slot].lineBytes));
        writeText(fd, "call=\n"); // no call of the host ran in it
    }
    char line[48] = {};
    std::size_t length = 0;
    for (const char* part : {EndKey, "=", value}) {
        for (; *part != '\0'; ++part) {
            line[length++] = *part;
        }
    }
    if (number > 0) {
        char digits[12];
        int count = 0;
        for (int rest = number; rest > 0; rest /= 10) {
            digits[count++] = static_cast<char>('0' + rest % 10);
        }
        while (count > 0) {
            line[length++] = digits[--count];
        }
    }
    line[length++] = '\n';
    writeAll(fd, std::string_view(line, length));
    ::close(fd);
}

std::uintptr_t instructionAddress(void* context)
{
    const auto* user = static_cast<const ucontext_t*>(context);
    if (user == nullptr) {
        return 0;
    }
#if defined(__x86_64__)
    return static_cast<std::uintptr_t>(user->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
    return static_cast<std::uintptr_t>(user->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
    return static_cast<std::uintptr_t>(user->uc_mcontext.pc);
#else
    return 0;
#endif
}

// The plug-in whose code crashed: the faulting instruction's, or else the innermost frame
// of the stack that lies in one (a plug-in that called into a library and crashed there).
int crashingSlot(void* context)
{
    const int direct = slotOf(instructionAddress(context));
    if (direct >= 0) {
        return direct;
    }
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    for (int index = 0; index < count; ++index) {
        const int slot = slotOf(reinterpret_cast<std::uintptr_t>(frames[index]));
        if (slot >= 0) {
            return slot;
        }
    }
    return -1;
}

// Hands the signal to whoever had it before: a fault returns and happens again there, a
// sent signal is raised again.
void passOn(int signal, const siginfo_t* info)
{
    sigaction(signal, &previous[signal], nullptr);
    if (info == nullptr || info->si_code <= 0 || signal == SIGABRT) {
        raise(signal);
    }
}

void onFatalSignal(int signal, siginfo_t* info, void* context)
{
    const int inCall = currentCall.load();
    const int crashing = crashingSlot(context);
    // A crash in the code of another plug-in than the one called is that one's; outside a
    // call only a plug-in's own code leaves a marker.
    const int rewrite = crashing >= 0 && crashing != inCall ? crashing : -1;
    if (inCall >= 0 || rewrite >= 0) {
        leaveSign(CrashValue, signal, rewrite);
    }
    passOn(signal, info);
}

void onEndingSignal(int signal, siginfo_t* info, void*)
{
    markEndedFromOutside(signal);
    passOn(signal, info);
}

void onExit()
{
    if (currentCall.load() >= 0) {
        leaveSign(ExitValue, 0, -1);
    }
}

char* copyToHeap(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text.c_str(), text.size() + 1);
    }
    return copy;
}

} // namespace

void install(const std::string& path, const std::string& lines)
{
    // Kept for the whole run: a handler may read them at any moment.
    std::free(markerPath);
    markerPath = copyToHeap(path);
    std::free(header);
    header = copyToHeap(lines);
    headerBytes = header != nullptr ? lines.size() : 0;
    if (installed) {
        return;
    }
    installed = true;
    // Loads the unwinder now, not inside a handler. Since glibc 2.35 it is loaded before the
    // count is looked at: with none, no stack is walked, which would read the program's
    // unwinding tables into memory in every run.
    void* warmUp[2];
#if __GLIBC_PREREQ(2, 35)
    ::backtrace(warmUp, 0);
#else
    ::backtrace(warmUp, 2);
#endif
    static char* alternateStack = static_cast<char*>(std::malloc(64 * 1024));
    if (alternateStack != nullptr) {
        stack_t stack{};
        stack.ss_sp = alternateStack;
        stack.ss_size = 64 * 1024;
        sigaltstack(&stack, nullptr);
    }
    struct sigaction action {};
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    action.sa_sigaction = onFatalSignal;
    for (const int signal : FatalSignals) {
        sigaction(signal, &action, &previous[signal]);
    }
    action.sa_sigaction = onEndingSignal;
    for (const int signal : EndingSignals) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        if (before.sa_handler == SIG_IGN) {
            continue; // started with nohup or the like: that choice stays
        }
        sigaction(signal, &action, &previous[signal]);
    }
    std::atexit(onExit);
}

void markEndedFromOutside(int signal)
{
    if (installed && currentCall.load() >= 0) {
        leaveSign(SignalValue, signal, -1);
    }
}

void setCurrentCall(int slot)
{
    currentCall.store(slot);
}

bool remember(int slot, const std::vector<std::pair<std::uintptr_t, std::uintptr_t>>& ranges,
              const std::string& lines)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= MaxLibraries) {
        return false;
    }
    forget(slot);
    Library& library = libraries[static_cast<std::size_t>(slot)];
    library.rangeCount = 0;
    for (const auto& [begin, end] : ranges) {
        if (library.rangeCount < MaxRanges) {
            library.begin[library.rangeCount] = begin;
            library.end[library.rangeCount] = end;
            ++library.rangeCount;
        }
    }
    if (lines.size() > MaxLineBytes) {
        return false;
    }
    std::memcpy(library.lines, lines.data(), lines.size());
    library.lineBytes = lines.size();
    library.used.store(true);
    return true;
}

void forget(int slot)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= MaxLibraries) {
        return;
    }
    libraries[static_cast<std::size_t>(slot)].used.store(false);
}

int slotOf(std::uintptr_t address)
{
    if (address == 0) {
        return -1;
    }
    for (std::size_t slot = 0; slot < MaxLibraries; ++slot) {
        const Library& library = libraries[slot];
        if (!library.used.load()) {
            continue;
        }
        for (std::size_t range = 0; range < library.rangeCount; ++range) {
            if (address >= library.begin[range] && address < library.end[range]) {
                return static_cast<int>(slot);
            }
        }
    }
    return -1;
}

} // namespace RunEndSigns
