// Chooses the window-system connection before the application starts.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The arguments for the application object. On a Wayland session with XWayland they ask Qt
// for the X11 connection ("-platform xcb"): there the window manager is told where the
// window stands, and the tray works. The choice goes in as an argument, not into the
// environment, so that a browser or mail program the program starts makes its own choice.
// An explicit QT_QPA_PLATFORM or "-platform" of the user wins.
class ApplicationArguments {
public:
    using Environment = std::function<const char*(const char*)>;

    ApplicationArguments(int argc, char** argv, const Environment& environment);

    // Both live as long as this object, as the application object requires.
    int& count() { return m_count; }
    char** values() { return m_pointers.data(); }
    bool choseX11() const { return m_choseX11; }

private:
    std::vector<std::string> m_values;
    std::vector<char*> m_pointers;
    int m_count = 0;
    bool m_choseX11 = false;
};

// Whether the platform tells the program where its window stands. A native Wayland client
// is never told: what Qt reports there is no position on any screen.
bool platformReportsWindowPosition(const std::string& platformName);
