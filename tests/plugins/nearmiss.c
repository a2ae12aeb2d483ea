/* A test plug-in whose names only come close to entry points: no check of letter case or
   underscores catches them, and the host never calls them. */
#include "fiskalo_plugin.h"

#include <string.h>

FISKALO_PLUGIN_EXPORT void _DoLicense(char* text)
{
    strcpy(text, "frei");
}

FISKALO_PLUGIN_EXPORT void _GetDLLMenue(char* caption, char* hint)
{
    strcpy(caption, "&Beinahe");
    strcpy(hint, "");
}

FISKALO_PLUGIN_EXPORT void _DoMenuClicked(void* window, const char* config)
{
    (void)window;
    (void)config;
}

/* One real entry point, so the file is not "exports nothing". */
FISKALO_PLUGIN_EXPORT void _DoIdentName(char* text)
{
    strcpy(text, "Beinahe");
}
