/* The contract between Fiskalo and its plug-in libraries: include this and nothing else. */
#ifndef FISKALO_PLUGIN_H
#define FISKALO_PLUGIN_H

/*
 * WHAT A PLUG-IN IS
 *
 * A plug-in is a Linux shared object (ELF, same architecture as the fiskalo binary) that
 * carries a Windows-style file name. Fiskalo looks for it at start-up in three places:
 *
 *   1. the program folder (the folder of the fiskalo binary, /usr/lib/fiskalo/ for the
 *      package): files named "PLUGIN??.DLL", that is "PLUGIN", exactly two further
 *      characters, ".DLL";
 *   2. the subfolder "PLUGINS" of the program folder: every file ending in ".DLL";
 *   3. the user's own folder $XDG_DATA_HOME/fiskalo/PLUGINS/ (normally
 *      ~/.local/share/fiskalo/PLUGINS/): every file ending in ".DLL". No root needed. A file
 *      there whose name is already taken in 1. or 2. is not loaded: the program folder wins.
 *
 * Letter case is ignored everywhere ("plugin07.dll", "Plugins/Foo.Dll" are found). Within
 * each place the files load in the order of their upper-cased names (byte order), the
 * places in the order above, so the load order is the same on every file system. If
 * several folders spell "PLUGINS" in different case, only the first in byte order of its
 * name is searched ("PLUGINS" before "Plugins" before "plugins"). At most 100 libraries
 * load; further files are ignored. A file that dlopen() rejects (not a shared object,
 * missing dependency, unresolved symbol: the host loads with RTLD_NOW | RTLD_LOCAL) is
 * skipped; the program writes its path and dlopen()'s reason to ErrorLog.txt in its data
 * folder (beside kelta.ini). Loading runs your library's constructors; do no work there.
 *
 * Build it with "-shared -fPIC -fvisibility=hidden", name the output file as above (no
 * "lib" prefix, ".DLL" suffix) and export the entry points below with
 * FISKALO_PLUGIN_EXPORT. With the development package installed (fiskalo-dev):
 *
 *     # CMakeLists.txt
 *     find_package(FiskaloPlugin REQUIRED)
 *     fiskalo_add_plugin(myplugin PLUGIN42 myplugin.c)
 *
 *     # or with pkg-config
 *     cc -shared -fPIC -fvisibility=hidden $(pkg-config --cflags fiskalo-plugin) \
 *        myplugin.c -o PLUGIN42.DLL
 *
 * Then check it: "fiskalo-plugin-check PLUGIN42.DLL" loads it with the program's own host
 * code in a process of its own, runs every call the program would make (_DoShowAbout
 * included; modal windows are closed for you) and reports what your library did: a crash,
 * an escaping exception or a call that never returns is named with the call it happened
 * in, a call slower than 1 s is flagged (the program's window freezes meanwhile), and so
 * are a window left alive after _DoClose, C++ names without extern "C", names that only
 * look like entry points and file names the program never loads.
 *
 * The entry-point names begin with an underscore and a capital letter, which C reserves
 * for the implementation. They are fixed by the contract (plug-ins built for the Windows
 * program use the same names), so keep them; clang's -Wreserved-identifier (part of
 * -Weverything) warns about them: add -Wno-reserved-identifier, or put
 * "#pragma clang diagnostic ignored \"-Wreserved-identifier\"" before your definitions.
 *
 * CALLING RULES (the same for every entry point)
 *
 * - Every entry point is optional. A library that exports none of them is still loaded,
 *   listed in "PlugIns > Installierte PlugIns..." with "?" in its text columns, and
 *   receives no calls. The host looks each name up with dlsym() at every single call (it
 *   caches nothing), by the exact name below: leading underscore, letter case as written.
 * - Functions use the platform's C calling convention: declare them extern "C" in C++
 *   (this header does that for you). Integers are int32_t. Texts are NUL-terminated UTF-8;
 *   a text you return that is not valid UTF-8 is read as Windows-1252, so a plug-in written
 *   for the Windows code page still shows its umlauts.
 * - Every call comes from the host's single user-interface thread, one call at a time.
 *   Do not call back into the host from another thread.
 * - Never let a C++ exception leave an entry point, and do not crash. An exception that
 *   leaves one is passed on unchanged to the program's error handler, which shows
 *   "Unerwarteter Fehler" and lets the program go on (the calls after yours in that round
 *   are not made); ErrorLog.txt names your file, the call and the exception's message, and
 *   the user is asked whether to switch off just your plug-in from the next start. A crash
 *   ends the program: while a call runs, the program keeps a small marker file in its data
 *   folder; when a run crashes inside your call, or in your own code after it returned (a
 *   timer or thread of yours, found by the address of the crashing code), the next start
 *   names your file and the call in ErrorLog.txt and asks the user whether to switch off
 *   just your plug-in. A run ended from outside while your call ran (logout, SIGTERM, the
 *   display lost) is not held against you. A switched-off file that you rebuild or update
 *   loads again at the next start; the user can also switch it on again under "PlugIns >
 *   Installierte PlugIns...", in the About cell of its row.
 * - The program loads a plug-in file or folder only when it belongs to the user or to
 *   root and no one else may write it (links resolved); a refused one is named in
 *   ErrorLog.txt with the command that fixes it.
 * - Return quickly: the program's window freezes while a call runs.
 *
 * TEXTS
 *
 * - "Text in" arguments (const char*) belong to the host. Read them; do not write them.
 *   The texts of the _Inform... calls and the configuration path stay valid and unchanged
 *   until the library is unloaded, so you may keep the pointers.
 * - "Text out" arguments (char*) are host buffers of FISKALO_MENU_TEXT_SIZE (500) or
 *   FISKALO_INFO_TEXT_SIZE (1000) bytes. Write a NUL-terminated text of at most size - 1
 *   bytes and return. The host copies the text at once; do not keep the pointer. The host
 *   clears each buffer before the call and puts a NUL into its last byte after the call,
 *   so an unterminated text is cut, never overread.
 *
 * ORDER OF CALLS
 *
 *   1. After all libraries are loaded, each of these goes to every library (in load
 *      order) before the next one starts: _InformFullVersion(1), _InformProgrammName
 *      ("Fiskalo"), _InformProgrammInternalName("KELTA"), _InformProgrammVersion("2.1"),
 *      _InformProgrammArt(1), _InformPlugInRevision(1, 2).
 *   2. _GetDLLMenu, library after library.
 *   3. _DoCreate to every library. Last call of the start-up.
 *   4. _DoFirstActivate to every library when the main window is first activated; once.
 *   5. While the program runs, on the user's action: _DoMenuClick of the library whose
 *      menu entry was picked; _DoIdentName, _DoIdentVersion, _DoDesignedFor, _DoLicence of
 *      every library each time the installed plug-ins dialog opens; _DoShowAbout of the
 *      library whose "About" button was clicked in that dialog.
 *   6. Each time the user asks to close the main window: _DoCanClose to the libraries in
 *      load order until one refuses. A refusal keeps the window open; the libraries after
 *      the refusing one are not asked. The user may try again later; everyone is asked again.
 *   7. When the main window closes: the host writes its settings, sends _DoClose to every
 *      library, removes the plug-in menu entries and unloads every library (dlclose). No
 *      call follows _DoClose: destroy everything you created (windows, timers, objects
 *      parented to the main window) in _DoClose, because your code is gone afterwards.
 *      Your library's destructors (C++ static objects, __attribute__((destructor))) run
 *      at that dlclose, right after the last _DoClose.
 *
 * _GetDLLMenu is called once per run, in step 2; the entry cannot change later.
 * A refusal in _DoCanClose is silent: the user only sees that the window stays open. Say
 * why yourself (a message box, if you use Qt) before you return 0.
 *
 * When the user has switched plug-ins off ("noDLL=1" in section [Einstellungen] of
 * kelta.ini), nothing is loaded, none of these calls happens and the whole "PlugIns" menu
 * is hidden.
 *
 * THE WINDOW ARGUMENT
 *
 * "window" is the host's main window as an opaque pointer. It is a QMainWindow* (Qt 6,
 * Widgets) for a plug-in built against the same Qt as the host; anyone else treats it as
 * an opaque value. It stays the same for the whole run.
 *
 * A plug-in built with Qt must use the Qt the program uses: the very libraries the program
 * loads, of the same or an older 6.x version (a newer one does not load; a second copy or
 * Qt 5 in one process crashes). The Qt the package was built against is in the CMake
 * package (FiskaloPlugin_QT_VERSION; fiskalo_add_plugin warns about a newer one) and in
 * pkg-config ("pkg-config --variable=qt_version fiskalo-plugin"); fiskalo-plugin-check
 * fails a plug-in that brings another Qt. Delete every QObject you create (windows, timers)
 * in _DoClose at the latest: your code is unloaded right after it.
 *
 * THE CONFIGURATION PATH
 *
 * "configPath" is the full path of the host's configuration file kelta.ini: in the program
 * folder when the user may write there (e.g. "/home/anna/fiskalo/kelta.ini"), otherwise in
 * the user's own folder (e.g. "/home/anna/.local/share/fiskalo/kelta.ini"). You may keep
 * your own settings there in a section of your own: when the host writes its settings it
 * changes only its own keys and keeps every other line, your section included, byte for
 * byte. The pointer and its text stay the same while you are loaded.
 *
 * WHICH TEXT APPEARS WHERE
 *
 * The installed plug-ins dialog ("PlugIns > Installierte PlugIns...") shows one row per
 * library with the columns Identifikation (_DoIdentName), V. (_DoIdentVersion), Dateiname
 * (the library's full path, filled in by the host), Erstellt für (_DoDesignedFor), Lizenz
 * (_DoLicence) and Info (an "About" button, active when you export _DoShowAbout). There is
 * no description field: put a short description into the menu hint of _GetDLLMenu, which
 * shows as the entry's tooltip and status tip, or into your about box.
 */

#include <stdint.h>

/* Size in bytes of each of the two buffers of _GetDLLMenu. */
#define FISKALO_MENU_TEXT_SIZE 500
/* Size in bytes of the buffer of _DoIdentName, _DoIdentVersion, _DoDesignedFor, _DoLicence. */
#define FISKALO_INFO_TEXT_SIZE 1000

/* The values the host passes. */
#define FISKALO_FULL_VERSION 1      /* _InformFullVersion */
#define FISKALO_PROGRAMM_ART 1      /* _InformProgrammArt: the kind of host program */
#define FISKALO_PLUGIN_GENERATION 1 /* first argument of _InformPlugInRevision */
#define FISKALO_PLUGIN_REVISION 2   /* second argument of _InformPlugInRevision */
#define FISKALO_PROGRAMM_NAME "Fiskalo"        /* _InformProgrammName */
#define FISKALO_PROGRAMM_INTERNAL_NAME "KELTA" /* _InformProgrammInternalName */
#define FISKALO_PROGRAMM_VERSION "2.1" /* _InformProgrammVersion: fixed, whatever the release */

#ifdef __cplusplus
#define FISKALO_PLUGIN_EXTERN_C extern "C"
#else
#define FISKALO_PLUGIN_EXTERN_C
#endif

/* Put this in front of the definition of each entry point you export. */
#define FISKALO_PLUGIN_EXPORT FISKALO_PLUGIN_EXTERN_C __attribute__((visibility("default")))

/* The type of each entry point, as the host calls it. */
typedef void (*FiskaloInformFullVersion)(int32_t version);
typedef void (*FiskaloInformText)(const char* text);
typedef void (*FiskaloInformProgrammArt)(int32_t kind);
typedef void (*FiskaloInformPlugInRevision)(int32_t first, int32_t second);
typedef void (*FiskaloGetDLLMenu)(char* caption, char* hint);
typedef void (*FiskaloWindowNotification)(void* window, int32_t reserved, const char* configPath);
typedef unsigned char (*FiskaloDoCanClose)(void* window, int32_t reserved, const char* configPath);
typedef void (*FiskaloDoMenuClick)(void* window, const char* configPath);
typedef void (*FiskaloInfoText)(char* text);
typedef void (*FiskaloDoShowAbout)(const char* configPath);

/*
 * The entry points. Define those you need with exactly these names and types:
 *
 *     FISKALO_PLUGIN_EXPORT void _DoCreate(void* window, int32_t reserved,
 *                                          const char* configPath) { ... }
 *
 * Define FISKALO_PLUGIN_NO_PROTOTYPES before including this header to leave the
 * declarations out (for instance to return a wider integer from _DoCanClose).
 */
#ifndef FISKALO_PLUGIN_NO_PROTOTYPES

/* Told once after loading. Missing: the call is skipped. */
FISKALO_PLUGIN_EXPORT void _InformFullVersion(int32_t version);           /* always 1 */
FISKALO_PLUGIN_EXPORT void _InformProgrammName(const char* name);         /* "Fiskalo" */
FISKALO_PLUGIN_EXPORT void _InformProgrammInternalName(const char* name); /* "KELTA" */
FISKALO_PLUGIN_EXPORT void _InformProgrammVersion(const char* version);   /* "2.1" */
FISKALO_PLUGIN_EXPORT void _InformProgrammArt(int32_t kind);              /* always 1 */
/*
 * The plug-in interface revision of the host, first 1, then 2, in that order:
 * - first, the contract's generation (FISKALO_PLUGIN_GENERATION): it changes only when an
 *   existing entry point changes its meaning or its parameters. A plug-in written for
 *   generation 1 works with every host that says 1.
 * - second, the additions within that generation (FISKALO_PLUGIN_REVISION): it counts new
 *   optional entry points. This header describes revision 2; a host with a higher number
 *   only calls more entry points, which you may leave out.
 * A plug-in that needs a newer host than the one it is told about (another generation, or
 * a lower revision than it relies on) should tell the user, for instance in its menu hint
 * or about box, and do nothing in _DoCreate and the calls after it.
 */
FISKALO_PLUGIN_EXPORT void _InformPlugInRevision(int32_t first, int32_t second);

/*
 * Your entry in the host's "PlugIns" menu: write the caption and the hint (shown as the
 * entry's status tip and tooltip) into the two 500-byte buffers. An "&" marks the next
 * letter as the access key, "&&" gives a literal "&". If you leave the caption empty the
 * host shows your library's file name instead. Missing: no menu entry. Each library owns
 * at most one entry.
 */
FISKALO_PLUGIN_EXPORT void _GetDLLMenu(char* caption, char* hint);

/* Notifications; "reserved" is always 0. Missing: skipped. */
FISKALO_PLUGIN_EXPORT void _DoCreate(void* window, int32_t reserved, const char* configPath);
FISKALO_PLUGIN_EXPORT void _DoFirstActivate(void* window, int32_t reserved, const char* configPath);
FISKALO_PLUGIN_EXPORT void _DoClose(void* window, int32_t reserved, const char* configPath);

/*
 * May the main window close? Return nonzero to consent, 0 to refuse. The host reads only
 * the lowest 8 bits of the returned value: a plug-in declaring a wider return type and
 * returning, say, 0x100 refuses. Missing: counts as consent.
 */
FISKALO_PLUGIN_EXPORT unsigned char _DoCanClose(void* window, int32_t reserved,
                                                const char* configPath);

/* The user picked your menu entry. Missing: the click does nothing. */
FISKALO_PLUGIN_EXPORT void _DoMenuClick(void* window, const char* configPath);

/*
 * Texts for the installed plug-ins dialog, each into a 1000-byte buffer that holds "?"
 * when you are called; write nothing to keep "?". Missing: "?" is shown.
 *   _DoIdentName:    your plug-in's name      (column "Identifikation")
 *   _DoIdentVersion: your version, short      (column "V.")
 *   _DoDesignedFor:  the program it is for    (column "Erstellt für")
 *   _DoLicence:      your licence text        (column "Lizenz", shown unchanged)
 */
FISKALO_PLUGIN_EXPORT void _DoIdentName(char* text);
FISKALO_PLUGIN_EXPORT void _DoIdentVersion(char* text);
FISKALO_PLUGIN_EXPORT void _DoDesignedFor(char* text);
FISKALO_PLUGIN_EXPORT void _DoLicence(char* text);

/*
 * Show your own about box (modal; the host waits). Exporting it makes your "About"
 * button in the installed plug-ins dialog active. Missing: the button is drawn inactive.
 * A plug-in built against the host's Qt shows a QMessageBox (see the C++ example). One
 * without any toolkit cannot draw a window in the host's process; leave _DoShowAbout out
 * (its texts still show in the dialog's columns), or start a program of the desktop with
 * posix_spawnp(), for instance "xdg-open" with a page or file about your plug-in, and
 * return at once.
 */
FISKALO_PLUGIN_EXPORT void _DoShowAbout(const char* configPath);

#endif /* FISKALO_PLUGIN_NO_PROTOTYPES */

#endif /* FISKALO_PLUGIN_H */
