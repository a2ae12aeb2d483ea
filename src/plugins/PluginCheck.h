// fiskalo-plugin-check: checks a plug-in file the way the program would meet it. What can be
// seen without loading it (the file name, the exported names) is checked here; the calls run
// in a child process of their own, so a plug-in that crashes, throws or hangs is reported in
// words and the remaining files are still checked.
#pragma once

#include <chrono>
#include <ostream>
#include <string>

struct CheckLimits {
    // A call that takes longer is reported as slow: the program's window freezes meanwhile.
    std::chrono::milliseconds slow{1000};
    // A call that takes this long is ended and fails the file.
    std::chrono::milliseconds ended{30000};
    // How long the event loop runs on after _DoCreate, _DoFirstActivate and _DoMenuClick, so
    // a timer or thread of the plug-in that fails later still fails the file.
    std::chrono::milliseconds settle{3000};
    // The whole check of one file ends by then, whatever the plug-in's process reports.
    std::chrono::milliseconds whole() const { return 2 * ended + 3 * settle; }
};

class PluginChecker final {
public:
    // german: the report's language (the checker follows the locale). Each line is written
    // and flushed as soon as it is known.
    PluginChecker(std::ostream& out, bool german, CheckLimits limits = {})
        : m_out(out), m_german(german), m_limits(limits)
    {}

    // True when the file loads and follows the contract; warnings do not fail it.
    bool check(const std::string& path);

    // Ctrl+C, SIGTERM and SIGHUP end the check in progress: its processes are ended and its
    // temporary folder removed; interrupted() then names the signal.
    static void noteInterruptions();
    static int interrupted();

private:
    const char* text(const char* german, const char* english) const;
    void say(const std::string& line);
    void problem(const std::string& reason);
    void warning(const std::string& reason);
    bool checkFileName(const std::string& path);
    bool checkExports(const std::string& path);
    void checkTrust(const std::string& path);
    void runCalls(const std::string& path);
    std::string callName(const std::string& call) const;

    std::ostream& m_out;
    bool m_german;
    CheckLimits m_limits;
    std::string m_path;
    bool m_ok = true;
};
