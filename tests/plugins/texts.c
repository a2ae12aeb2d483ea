/* A test plug-in whose text entry points misbehave: they write nothing, or (FLOOD) fill
   the whole buffer without a terminating NUL. */
#include "fiskalo_plugin.h"

#include <string.h>

static void fillAnswer(char* text, int size, char filler)
{
#ifdef FLOOD
    memset(text, filler, (size_t)size);
#else
    (void)text;
    (void)size;
    (void)filler;
#endif
}

FISKALO_PLUGIN_EXPORT void _GetDLLMenu(char* caption, char* hint)
{
    fillAnswer(caption, FISKALO_MENU_TEXT_SIZE, 'C');
    fillAnswer(hint, FISKALO_MENU_TEXT_SIZE, 'H');
}

FISKALO_PLUGIN_EXPORT void _DoIdentName(char* text)
{
    fillAnswer(text, FISKALO_INFO_TEXT_SIZE, 'N');
}

FISKALO_PLUGIN_EXPORT void _DoIdentVersion(char* text)
{
    fillAnswer(text, FISKALO_INFO_TEXT_SIZE, 'V');
}

FISKALO_PLUGIN_EXPORT void _DoDesignedFor(char* text)
{
    fillAnswer(text, FISKALO_INFO_TEXT_SIZE, 'D');
}

FISKALO_PLUGIN_EXPORT void _DoLicence(char* text)
{
    fillAnswer(text, FISKALO_INFO_TEXT_SIZE, 'L');
}
