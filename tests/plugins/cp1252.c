/* A test plug-in written for the Windows code page: its texts are Windows-1252 bytes. */
#include "fiskalo_plugin.h"

#include <string.h>

/* "Größe" with ö = 0xF6 and ß = 0xDF */
#define GROESSE                                                                                    \
    "Gr\xF6\xDF"                                                                                   \
    "e"

FISKALO_PLUGIN_EXPORT void _GetDLLMenu(char* caption, char* hint)
{
    strcpy(caption, "&" GROESSE);
    strcpy(hint, GROESSE " \x80 ber\xFC"
                         "cksichtigen");
}

FISKALO_PLUGIN_EXPORT void _DoIdentName(char* text)
{
    strcpy(text, GROESSE);
}

FISKALO_PLUGIN_EXPORT void _DoLicence(char* text)
{
    strcpy(text, "Gr\xC3\xB6\xC3\x9F"
                 "e"); /* already UTF-8: kept as it is */
}
