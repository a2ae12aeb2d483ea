/* A plain-C plug-in built outside the tree: a menu entry and the texts for the dialog. */
#include "fiskalo_plugin.h"

#include <stdio.h>

static int hiddenHelper(void) /* hidden: not exported */
{
    return 42;
}

FISKALO_PLUGIN_EXPORT void _GetDLLMenu(char* caption, char* hint)
{
    snprintf(caption, FISKALO_MENU_TEXT_SIZE, "&Außerhalb %d", hiddenHelper());
    snprintf(hint, FISKALO_MENU_TEXT_SIZE, "Ein PlugIn von außerhalb");
}

FISKALO_PLUGIN_EXPORT void _DoIdentName(char* text)
{
    snprintf(text, FISKALO_INFO_TEXT_SIZE, "Außerhalb");
}
