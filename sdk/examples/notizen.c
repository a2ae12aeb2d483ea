/* Example plug-in in plain C, without any toolkit: a "PlugIns" menu entry that notes the
   time of each click in "notizen.txt" beside kelta.ini and says where, and the texts for the
   installed plug-ins dialog. Without a toolkit it cannot draw a window in the host's
   process: it tells the user through the desktop's notifications ("notify-send", package
   libnotify-bin) or, where that is missing, opens the notes file with "xdg-open". It has no
   about box for the same reason, so the dialog shows its About button inactive. */
#define _POSIX_C_SOURCE 200809L
#include "fiskalo_plugin.h"

#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>

extern char** environ;

/* The programs started for the user, collected when they have ended. */
#define MAX_STARTED 16
static pid_t started[MAX_STARTED];

static void answerText(char* buffer, size_t size, const char* text)
{
    snprintf(buffer, size, "%s", text);
}

static void collectEnded(void)
{
    for (int index = 0; index < MAX_STARTED; ++index) {
        if (started[index] > 0 && waitpid(started[index], NULL, WNOHANG) != 0) {
            started[index] = 0;
        }
    }
}

/* Starts a program found along PATH and returns at once; 0 when it could not start. */
static int startProgram(char* const arguments[])
{
    collectEnded();
    pid_t pid;
    if (posix_spawnp(&pid, arguments[0], NULL, NULL, arguments, environ) != 0) {
        return 0;
    }
    for (int index = 0; index < MAX_STARTED; ++index) {
        if (started[index] == 0) {
            started[index] = pid;
            break;
        }
    }
    return 1;
}

/* Tells the user where the note went. */
static void tellWhere(char* path)
{
    char title[] = "Notiz angelegt";
    char body[4200];
    snprintf(body, sizeof body, "in %s", path);
    char* notify[] = {"notify-send", "--app-name=Fiskalo", title, body, NULL};
    if (startProgram(notify)) {
        return;
    }
    /* No notifications: show the file itself, where there is a desktop to show it on. */
    if (getenv("DISPLAY") != NULL || getenv("WAYLAND_DISPLAY") != NULL) {
        char* open[] = {"xdg-open", path, NULL};
        startProgram(open);
    }
}

FISKALO_PLUGIN_EXPORT void _GetDLLMenu(char* caption, char* hint)
{
    answerText(caption, FISKALO_MENU_TEXT_SIZE, "&Notiz anlegen");
    answerText(hint, FISKALO_MENU_TEXT_SIZE,
               "Notiert Datum und Uhrzeit in notizen.txt im Ordner von kelta.ini");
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
        return;
    }
    const time_t now = time(NULL);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%d.%m.%Y %H:%M:%S", localtime(&now));
    fprintf(notes, "Notiz vom %s\n", stamp);
    fclose(notes);
    tellWhere(path);
}

FISKALO_PLUGIN_EXPORT void _DoClose(void* window, int32_t reserved, const char* configPath)
{
    (void)window;
    (void)reserved;
    (void)configPath;
    collectEnded();
}

FISKALO_PLUGIN_EXPORT void _DoIdentName(char* text)
{
    answerText(text, FISKALO_INFO_TEXT_SIZE, "Notizen");
}

FISKALO_PLUGIN_EXPORT void _DoIdentVersion(char* text)
{
    answerText(text, FISKALO_INFO_TEXT_SIZE, "1.1");
}

FISKALO_PLUGIN_EXPORT void _DoDesignedFor(char* text)
{
    answerText(text, FISKALO_INFO_TEXT_SIZE, "Fiskalo 2.1");
}

FISKALO_PLUGIN_EXPORT void _DoLicence(char* text)
{
    answerText(text, FISKALO_INFO_TEXT_SIZE, "Beispielcode, frei verwendbar");
}
