/* Example plug-in in plain C, without any toolkit: a "PlugIns" menu entry that notes the
   time of each click in "notizen.txt" beside kelta.ini, and the texts for the installed
   plug-ins dialog. It has no about box: without a toolkit it cannot draw a window in the
   host's process, so it leaves _DoShowAbout out (the dialog then shows its About button
   inactive). */
#include "fiskalo_plugin.h"

#include <stdio.h>
#include <string.h>
#include <time.h>

static void Answer(char* buffer, size_t size, const char* text)
{
    snprintf(buffer, size, "%s", text);
}

FISKALO_PLUGIN_EXPORT void _GetDLLMenu(char* caption, char* hint)
{
    Answer(caption, FISKALO_MENU_TEXT_SIZE, "&Notiz anlegen");
    Answer(hint, FISKALO_MENU_TEXT_SIZE,
           "Notiert Datum und Uhrzeit in notizen.txt neben kelta.ini");
}

FISKALO_PLUGIN_EXPORT void _DoMenuClick(void* window, const char* configPath)
{
    (void)window;
    /* The notes file lies in the folder of kelta.ini, which the user may write. */
    char path[4096];
    const char* slash = strrchr(configPath, '/');
    const int folderLength = slash != NULL ? (int)(slash - configPath + 1) : 0;
    if (snprintf(path, sizeof path, "%.*snotizen.txt", folderLength, configPath) >=
        (int)sizeof path) {
        return;
    }
    FILE* notes = fopen(path, "a");
    if (notes == NULL) {
        return; /* nothing to report to: a plug-in without a toolkit stays silent */
    }
    const time_t now = time(NULL);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S", localtime(&now));
    fprintf(notes, "Notiz vom %s\n", stamp);
    fclose(notes);
}

FISKALO_PLUGIN_EXPORT void _DoIdentName(char* text)
{
    Answer(text, FISKALO_INFO_TEXT_SIZE, "Notizen");
}

FISKALO_PLUGIN_EXPORT void _DoIdentVersion(char* text)
{
    Answer(text, FISKALO_INFO_TEXT_SIZE, "1.0");
}

FISKALO_PLUGIN_EXPORT void _DoDesignedFor(char* text)
{
    Answer(text, FISKALO_INFO_TEXT_SIZE, "Fiskalo 2.1");
}

FISKALO_PLUGIN_EXPORT void _DoLicence(char* text)
{
    Answer(text, FISKALO_INFO_TEXT_SIZE, "Beispielcode, frei verwendbar");
}
