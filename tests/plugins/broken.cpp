// A test plug-in that exports every entry point and misbehaves in the one that
// FISKALO_TEST_BROKEN_CALL names, as FISKALO_TEST_BROKEN_HOW says: "crash" (a write through
// a null pointer), "throw" (a C++ exception leaves the call), "sleep:<milliseconds>", "exit",
// "closefds" (closes every descriptor, then waits a minute), "fork" (leaves a helper that
// waits a minute, its process number written to FISKALO_TEST_PID_FILE), "setsid" (the same
// helper, double-forked into a session of its own), "latecrash:<milliseconds>" (a thread
// of its own crashes that long after the call returned), "chatter" (writes "call ended"
// lines to every descriptor, without end).
#include "fiskalo_plugin.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

int* volatile nowhere = nullptr;

void writePid(pid_t helper)
{
    if (const char* file = std::getenv("FISKALO_TEST_PID_FILE")) {
        if (FILE* out = std::fopen(file, "w")) {
            std::fprintf(out, "%d\n", static_cast<int>(helper));
            std::fclose(out);
        }
    }
}

void misbehaveIn(const char* entry)
{
    const char* call = std::getenv("FISKALO_TEST_BROKEN_CALL");
    const char* how = std::getenv("FISKALO_TEST_BROKEN_HOW");
    if (call == nullptr || how == nullptr || std::strcmp(call, entry) != 0) {
        return;
    }
    const std::string way = how;
    if (way == "crash") {
        *nowhere = 1;
    } else if (way == "throw") {
        throw std::runtime_error("kaputt");
    } else if (way.starts_with("sleep:")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(how + 6)));
    } else if (way == "exit") {
        std::exit(3);
    } else if (way == "closefds") {
        for (int fd = 0; fd < 1024; ++fd) {
            close(fd);
        }
        std::this_thread::sleep_for(std::chrono::seconds(60));
    } else if (way == "fork") {
        const pid_t helper = fork();
        if (helper == 0) {
            std::this_thread::sleep_for(std::chrono::seconds(60));
            _exit(0);
        }
        writePid(helper);
    } else if (way == "setsid") {
        const pid_t middle = fork();
        if (middle == 0) {
            setsid();
            const pid_t helper = fork();
            if (helper == 0) {
                std::this_thread::sleep_for(std::chrono::seconds(60));
                _exit(0);
            }
            writePid(helper);
            _exit(0);
        }
        waitpid(middle, nullptr, 0); // the helper is an orphan from here on
    } else if (way.starts_with("latecrash:")) {
        const int after = std::atoi(how + 10);
        std::thread([after] {
            std::this_thread::sleep_for(std::chrono::milliseconds(after));
            *nowhere = 1;
        }).detach();
    } else if (way == "chatter") {
        const std::string line = std::string("E ") + entry + "\n";
        for (;;) {
            for (int fd = 3; fd < 64; ++fd) {
                [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

void answerText(char* buffer, int size, const char* text)
{
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", text);
}

} // namespace

// Exceptions are the point of this plug-in: they must be able to leave the C functions.
FISKALO_PLUGIN_EXPORT void _InformFullVersion(int32_t)
{
    misbehaveIn("_InformFullVersion");
}
FISKALO_PLUGIN_EXPORT void _InformProgrammName(const char*)
{
    misbehaveIn("_InformProgrammName");
}
FISKALO_PLUGIN_EXPORT void _InformProgrammInternalName(const char*)
{
    misbehaveIn("_InformProgrammInternalName");
}
FISKALO_PLUGIN_EXPORT void _InformProgrammVersion(const char*)
{
    misbehaveIn("_InformProgrammVersion");
}
FISKALO_PLUGIN_EXPORT void _InformProgrammArt(int32_t)
{
    misbehaveIn("_InformProgrammArt");
}
FISKALO_PLUGIN_EXPORT void _InformPlugInRevision(int32_t, int32_t)
{
    misbehaveIn("_InformPlugInRevision");
}
FISKALO_PLUGIN_EXPORT void _GetDLLMenu(char* caption, char* hint)
{
    misbehaveIn("_GetDLLMenu");
    answerText(caption, FISKALO_MENU_TEXT_SIZE, "&Kaputt");
    answerText(hint, FISKALO_MENU_TEXT_SIZE, "");
}
FISKALO_PLUGIN_EXPORT void _DoCreate(void*, int32_t, const char*)
{
    misbehaveIn("_DoCreate");
}
FISKALO_PLUGIN_EXPORT void _DoFirstActivate(void*, int32_t, const char*)
{
    misbehaveIn("_DoFirstActivate");
}
FISKALO_PLUGIN_EXPORT unsigned char _DoCanClose(void*, int32_t, const char*)
{
    misbehaveIn("_DoCanClose");
    return 1;
}
FISKALO_PLUGIN_EXPORT void _DoClose(void*, int32_t, const char*)
{
    misbehaveIn("_DoClose");
}
FISKALO_PLUGIN_EXPORT void _DoMenuClick(void*, const char*)
{
    misbehaveIn("_DoMenuClick");
}
FISKALO_PLUGIN_EXPORT void _DoIdentName(char* text)
{
    misbehaveIn("_DoIdentName");
    answerText(text, FISKALO_INFO_TEXT_SIZE, "Kaputt");
}
FISKALO_PLUGIN_EXPORT void _DoIdentVersion(char*)
{
    misbehaveIn("_DoIdentVersion");
}
FISKALO_PLUGIN_EXPORT void _DoDesignedFor(char*)
{
    misbehaveIn("_DoDesignedFor");
}
FISKALO_PLUGIN_EXPORT void _DoLicence(char*)
{
    misbehaveIn("_DoLicence");
}
FISKALO_PLUGIN_EXPORT void _DoShowAbout(const char*)
{
    misbehaveIn("_DoShowAbout");
}
