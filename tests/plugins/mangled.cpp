// A test plug-in written in C++ without extern "C": its entry points are exported under
// their C++ names, which the host never looks up.
#include <cstdint>
#include <cstring>

__attribute__((visibility("default"))) void _GetDLLMenu(char* caption, char* hint)
{
    std::strcpy(caption, "&Verdreht");
    std::strcpy(hint, "");
}

__attribute__((visibility("default"))) void _DoMenuClick(void*, const char*) {}
