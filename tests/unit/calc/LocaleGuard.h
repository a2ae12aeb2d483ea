// Switches the process to the German locale for one test and restores the previous one.
#pragma once

#include <clocale>
#include <string>

// The program runs under setlocale(LC_ALL, "") with German settings; the number handling
// must not notice. Tests that prove it switch the locale with this guard.
class LocaleGuard final {
public:
    LocaleGuard() : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) != nullptr) {
                m_german = true;
                break;
            }
        }
    }
    ~LocaleGuard() { std::setlocale(LC_ALL, m_saved.c_str()); }
    LocaleGuard(const LocaleGuard&) = delete;
    LocaleGuard& operator=(const LocaleGuard&) = delete;

    bool IsGerman() const { return m_german; }

private:
    std::string m_saved;
    bool m_german = false;
};
