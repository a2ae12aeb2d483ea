// Chooses the window-system connection before the application starts.
#include "platform/DisplayPlatform.h"

#include <cstdlib>

namespace {

bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

} // namespace

bool PreferX11OnWayland()
{
    if (IsSet("QT_QPA_PLATFORM") || !IsSet("WAYLAND_DISPLAY") || !IsSet("DISPLAY")) {
        return false;
    }
    return setenv("QT_QPA_PLATFORM", "xcb", 1) == 0;
}
