// Chooses the window-system connection before the application starts.
#include "platform/DisplayPlatform.h"

#include <cstring>

namespace {

bool isVariableSet(const ApplicationArguments::Environment& environment, const char* name)
{
    const char* value = environment(name);
    // An empty value counts as unset, so WAYLAND_DISPLAY="" is no Wayland session.
    return value != nullptr && value[0] != '\0';
}

bool namesPlatform(int argc, char** argv)
{
    // Starts at 1 to pass over the program name; only an argument exactly "-platform" or
    // "--platform" counts.
    for (int i = 1; i < argc; ++i) {
        if (argv[i] != nullptr &&
            (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)) {
            return true;
        }
    }
    return false;
}

} // namespace

ApplicationArguments::ApplicationArguments(int argc, char** argv, const Environment& environment)
{
    for (int i = 0; i < argc; ++i) {
        m_values.emplace_back(argv[i] != nullptr ? argv[i] : "");
    }
    m_choseX11 = !isVariableSet(environment, "QT_QPA_PLATFORM") && !namesPlatform(argc, argv) &&
                 isVariableSet(environment, "WAYLAND_DISPLAY") &&
                 isVariableSet(environment, "DISPLAY");
    if (m_choseX11) {
        m_values.emplace_back("-platform");
        m_values.emplace_back("xcb");
    }
    // The pointers are taken only after the last emplace_back: growing m_values could move the
    // strings and leave earlier pointers dangling.
    for (std::string& value : m_values) {
        m_pointers.push_back(value.data());
    }
    // Like argc, the count leaves out the closing null pointer; a lone program name plus
    // "-platform xcb" gives 3.
    m_count = static_cast<int>(m_values.size());
    m_pointers.push_back(nullptr);
}

bool platformReportsWindowPosition(const std::string& platformName)
{
    // rfind at position 0 is a prefix test: "wayland" and "wayland-egl" give false, "xcb" gives
    // true.
    return platformName.rfind("wayland", 0) != 0;
}
