/* A test plug-in whose entry points are spelt wrongly: the host never calls them. */
#include "fiskalo_plugin.h"

#include <string.h>

FISKALO_PLUGIN_EXPORT void DoCreate(void* window, int32_t value, const char* config)
{
    (void)window;
    (void)value;
    (void)config;
}

FISKALO_PLUGIN_EXPORT void _GetDllMenu(char* caption, char* hint)
{
    strcpy(caption, "&Falsch");
    strcpy(hint, "");
}

FISKALO_PLUGIN_EXPORT void _DoIdentName(char* text)
{
    strcpy(text, "Falsch geschrieben");
}
