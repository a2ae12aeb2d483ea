/* A test plug-in that exports every entry point and appends each call to a trace file. */
#define _GNU_SOURCE /* dladdr */
#ifdef WIDE_REFUSAL
#define FISKALO_PLUGIN_NO_PROTOTYPES
#endif
#include "fiskalo_plugin.h"

#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

/* The library's own file name, so copies under different names tell themselves apart. */
static const char* ownName(void)
{
    /* Filled only by the first call whose dladdr lookup succeeds; while the lookup fails the
       buffer stays empty and every later call tries again. */
    static char name[256];
    Dl_info info;
    if (name[0] == '\0' && dladdr((void*)&ownName, &info) != 0 && info.dli_fname != NULL) {
        const char* slash = strrchr(info.dli_fname, '/');
        /* Only the part after the last slash is kept, so /opt/plugins/libtrace.so gives
           libtrace.so; a name of more than 255 bytes is cut short by snprintf. */
        snprintf(name, sizeof name, "%s", slash != NULL ? slash + 1 : info.dli_fname);
    }
    return name;
}

/* One line per call: "<own file name> <entry point> <arguments>", into the file that
   FISKALO_PLUGIN_TRACE names; nothing without it. */
static void traceLine(const char* format, ...)
{
    const char* path = getenv("FISKALO_PLUGIN_TRACE");
    if (path == NULL) {
        return;
    }
    /* The file is opened in append mode and closed again for every line, so each line is flushed
       before the call returns and several copies of the library can add to the same file. */
    FILE* file = fopen(path, "a");
    if (file == NULL) {
        return;
    }
    va_list arguments;
    va_start(arguments, format);
    fprintf(file, "%s ", ownName());
    vfprintf(file, format, arguments);
    fputc('\n', file);
    va_end(arguments);
    fclose(file);
}

#ifndef WIDE_REFUSAL
/* Refuses the close while "<own file name>.refuse" exists beside the configuration file. */
static int refusesClose(const char* configPath)
{
    char marker[4096];
    const char* slash = strrchr(configPath, '/');
    /* For /cfg/fiskalo.ini the slash is at index 4, so folderLength is 5 and the marker becomes
       /cfg/libtrace.so.refuse; a path without a slash gives length 0 and a marker relative to the
       working directory. */
    const int folderLength = slash != NULL ? (int)(slash - configPath + 1) : 0;
    snprintf(marker, sizeof marker, "%.*s%s.refuse", folderLength, configPath, ownName());
    struct stat status;
    return stat(marker, &status) == 0;
}
#endif

FISKALO_PLUGIN_EXPORT void _InformFullVersion(int32_t version)
{
    traceLine("_InformFullVersion %d", version);
}

FISKALO_PLUGIN_EXPORT void _InformProgrammName(const char* name)
{
    traceLine("_InformProgrammName %s", name);
}

FISKALO_PLUGIN_EXPORT void _InformProgrammInternalName(const char* name)
{
    traceLine("_InformProgrammInternalName %s", name);
}

FISKALO_PLUGIN_EXPORT void _InformProgrammVersion(const char* version)
{
    traceLine("_InformProgrammVersion %s", version);
}

FISKALO_PLUGIN_EXPORT void _InformProgrammArt(int32_t kind)
{
    traceLine("_InformProgrammArt %d", kind);
}

FISKALO_PLUGIN_EXPORT void _InformPlugInRevision(int32_t first, int32_t second)
{
    traceLine("_InformPlugInRevision %d %d", first, second);
}

FISKALO_PLUGIN_EXPORT void _GetDLLMenu(char* caption, char* hint)
{
    traceLine("_GetDLLMenu");
    snprintf(caption, FISKALO_MENU_TEXT_SIZE, "&Trace %s", ownName());
    snprintf(hint, FISKALO_MENU_TEXT_SIZE, "Protokoll von %s", ownName());
}

FISKALO_PLUGIN_EXPORT void _DoCreate(void* window, int32_t reserved, const char* configPath)
{
    /* Logging the pointer beside the text lets a trace compare the configuration buffers that
       different calls received. */
    traceLine("_DoCreate %p %d %s %p", window, reserved, configPath, (const void*)configPath);
}

FISKALO_PLUGIN_EXPORT void _DoFirstActivate(void* window, int32_t reserved, const char* configPath)
{
    traceLine("_DoFirstActivate %p %d %s %p", window, reserved, configPath,
              (const void*)configPath);
}

#define _GNU_SOURCE /* dladdr */
#ifdef WIDE_REFUSAL
/* Declared wider than the contract's one byte: 0x100 has a zero lowest byte and refuses. */
FISKALO_PLUGIN_EXPORT int32_t _DoCanClose(void* window, int32_t reserved, const char* configPath)
{
    traceLine("_DoCanClose %p %d %s %p", window, reserved, configPath, (const void*)configPath);
    return 0x100;
}
#else
FISKALO_PLUGIN_EXPORT unsigned char _DoCanClose(void* window, int32_t reserved,
                                                const char* configPath)
{
    traceLine("_DoCanClose %p %d %s %p", window, reserved, configPath, (const void*)configPath);
    /* Any marker that stat can see refuses, whatever its kind or content; removing it lets the
       next _DoCanClose agree. */
    return refusesClose(configPath) ? 0 : 1;
}
#endif

/* Whether the host's settings are already in the configuration file. */
static const char* settingsState(const char* configPath)
{
    /* Static, so all calls share one buffer. */
    static char content[8192];
    FILE* file = fopen(configPath, "r");
    size_t length = 0;
    if (file != NULL) {
        /* At most 8191 bytes are read, keeping room for the terminating NUL; a key further into
           the file is not found. */
        length = fread(content, 1, sizeof content - 1, file);
        fclose(file);
    }
    /* A file that cannot be opened leaves length at zero, so the empty text yields
       settings-missing. */
    content[length] = '\0';
    return strstr(content, "MinimizeToTray=") != NULL ? "settings-written" : "settings-missing";
}

FISKALO_PLUGIN_EXPORT void _DoClose(void* window, int32_t reserved, const char* configPath)
{
    /* The settings state is the last field of the line, after the same four fields the other
       window calls write. */
    traceLine("_DoClose %p %d %s %p %s", window, reserved, configPath, (const void*)configPath,
              settingsState(configPath));
}

FISKALO_PLUGIN_EXPORT void _DoMenuClick(void* window, const char* configPath)
{
    traceLine("_DoMenuClick %p %s %p", window, configPath, (const void*)configPath);
}

FISKALO_PLUGIN_EXPORT void _DoIdentName(char* text)
{
    /* The buffer's incoming text is logged before it is overwritten, so it must already be
       NUL-terminated when the host calls. */
    traceLine("_DoIdentName %s", text);
    snprintf(text, FISKALO_INFO_TEXT_SIZE, "Trace %s", ownName());
}

FISKALO_PLUGIN_EXPORT void _DoIdentVersion(char* text)
{
    traceLine("_DoIdentVersion %s", text);
    snprintf(text, FISKALO_INFO_TEXT_SIZE, "1.0");
}

FISKALO_PLUGIN_EXPORT void _DoDesignedFor(char* text)
{
    traceLine("_DoDesignedFor %s", text);
    snprintf(text, FISKALO_INFO_TEXT_SIZE, "Fiskalo");
}

FISKALO_PLUGIN_EXPORT void _DoLicence(char* text)
{
    traceLine("_DoLicence %s", text);
    snprintf(text, FISKALO_INFO_TEXT_SIZE, "Nur für Tests");
}

FISKALO_PLUGIN_EXPORT void _DoShowAbout(const char* configPath)
{
    traceLine("_DoShowAbout %s %p", configPath, (const void*)configPath);
}
