// fiskalo-plugin-check: runs a plug-in file through the life cycle the program would run,
// with the program's own host code and a hidden main window, and reports what it did.
#pragma once

#include <ostream>
#include <string>

class PluginChecker final {
public:
    // german: the report's language (the checker follows the locale).
    PluginChecker(std::ostream& out, bool german) : m_out(out), m_german(german) {}

    // Loads, calls and unloads the file; true when it loads and follows the contract.
    bool check(const std::string& path);

private:
    const char* text(const char* german, const char* english) const;
    void problem(const std::string& path, const std::string& reason);

    std::ostream& m_out;
    bool m_german;
    bool m_ok = true;
};
