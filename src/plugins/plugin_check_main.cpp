// fiskalo-plugin-check [OPTION]... FILE...: exit status 0 when every file loads and follows
// the contract, 1 when one does not, 2 for a wrong command line.
#include "platform/ProgramLocation.h"
#include "plugins/PluginCheck.h"
#include "plugins/PluginFolders.h"

#include <QLocale>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Only the system locale's language decides, so a German system in any country gets German texts;
// the flag goes to printUsage, to the option errors and to the checker.
bool germanLocale()
{
    return QLocale::system().language() == QLocale::German;
}

// main sends this to stdout for --help, which exits with 0, and to stderr with a wrong command
// line, which exits with 2.
void printUsage(std::ostream& out, bool german)
{
    out << (german
                ? "Aufruf: fiskalo-plugin-check [OPTION]... DATEI...\n"
                  "Prüft PlugIn-Bibliotheken so, wie Fiskalo sie lädt und aufruft: jede DATEI in\n"
                  "einem eigenen Prozess, jeder Aufruf wird vorher genannt.\n\n"
                  "  --slow SEKUNDEN        ein längerer Aufruf gilt als langsam (Vorgabe 1)\n"
                  "  --time-limit SEKUNDEN  ein so langer Aufruf wird beendet (Vorgabe 30); die\n"
                  "                         ganze Prüfung einer Datei endet spätestens nach\n"
                  "                         dem Doppelten und dreimal --settle\n"
                  "  --settle SEKUNDEN      so lange läuft die Ereignisschleife nach _DoCreate,\n"
                  "                         _DoFirstActivate und _DoMenuClick weiter (Vorgabe 3)\n"
                  "  --folders [ORDNER]     listet die Ordner, die das Programm (in ORDNER,\n"
                  "                         Vorgabe: das installierte) durchsucht, und zu jeder\n"
                  "                         Datei, ob es sie lädt oder warum nicht\n"
                  "  --help                 diese Hilfe\n\n"
                  "Rückgabewert: 0 alle Dateien in Ordnung, 1 eine nicht, 2 falscher Aufruf.\n\n"
                  "Die Prüfung beurteilt, was ein PlugIn tut, nicht was es vorhat: ein PlugIn\n"
                  "kann seinen Bericht fälschen. Sie ist keine Sandkiste für Code, dem man\n"
                  "nicht traut.\n"
                : "usage: fiskalo-plugin-check [OPTION]... FILE...\n"
                  "Checks plug-in libraries the way Fiskalo loads and calls them: each FILE in a\n"
                  "process of its own, each call named before it is made.\n\n"
                  "  --slow SECONDS         a longer call is reported as slow (default 1)\n"
                  "  --time-limit SECONDS   a call this long is ended (default 30); the whole\n"
                  "                         check of a file ends after twice that and three\n"
                  "                         times --settle at the latest\n"
                  "  --settle SECONDS       how long the event loop runs on after _DoCreate,\n"
                  "                         _DoFirstActivate and _DoMenuClick (default 3)\n"
                  "  --folders [FOLDER]     lists the folders the program (in FOLDER, default:\n"
                  "                         the installed one) searches, and for every file\n"
                  "                         whether it loads it or why not\n"
                  "  --help                 this help\n\n"
                  "Exit status: 0 every file passed, 1 one did not, 2 wrong command line.\n\n"
                  "The check judges what a plug-in does, not what it intends: a plug-in can\n"
                  "forge its own report. It is no sandbox for code you do not trust.\n");
}

// strtod reads a decimal number of seconds, which is stored as whole milliseconds, truncated:
// "1.5" gives 1500 ms. An empty text, trailing characters such as "2s", a negative value, zero
// (unless zeroAllowed) and more than a day are rejected. On failure `out` is left as it was.
bool parseSeconds(const char* text, std::chrono::milliseconds& out, bool zeroAllowed = false)
{
    char* end = nullptr;
    const double seconds = std::strtod(text, &end);
    // The test is written as a negation so that NaN fails it too, since every comparison with NaN
    // is false.
    if (end == text || *end != '\0' || !(seconds > 0 || (zeroAllowed && seconds == 0)) ||
        seconds > 24 * 3600) {
        return false;
    }
    out = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    return true;
}

// The installed program's folder: lib/fiskalo/ beside the checker's bin/, or the checker's
// own folder in a build, where both lie in bin/.
std::string installedProgramFolder()
{
    const std::string own = runningProgramFolder();
    const std::string installed = own + "../lib/fiskalo/";
    // The installed layout is recognised by the program's executable lying in that folder; without
    // it the checker's own folder is used.
    if (!isExistingFile(installed + "fiskalo")) {
        return own;
    }
    // weakly_canonical removes the "../" step. If it fails or yields nothing, the longer path
    // still names the same folder and is returned as it is; both paths built here end in '/'.
    std::error_code error;
    const std::string plain = std::filesystem::weakly_canonical(installed, error).string();
    return error || plain.empty() ? installed : plain + (plain.ends_with('/') ? "" : "/");
}

} // namespace

int main(int argc, char** argv)
{
    rememberProgramArgument(argv[0]);
    const bool german = germanLocale();
    // --folders counts only as the first argument, with at most one folder after it. Anywhere
    // else, or with more arguments, it reaches the loop below and ends as an unknown option with
    // exit status 2.
    if (argc >= 2 && std::strcmp(argv[1], "--folders") == 0 && argc <= 3) {
        std::string folder = argc == 3 ? argv[2] : installedProgramFolder();
        // A folder given without a trailing '/' gets one, the same form installedProgramFolder
        // returns: "plugins" becomes "plugins/". An empty argument stays empty.
        if (!folder.empty() && folder.back() != '/') {
            folder += '/';
        }
        return listPluginFolders(std::cout, german, folder);
    }
    CheckLimits limits;
    std::vector<std::string> files;
    // Becomes false at "--". From then on every argument, even "--help" or "-x", is taken as a
    // file name.
    bool options = true;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (options && (argument == "--help" || argument == "-h")) {
            printUsage(std::cout, german);
            return 0;
        }
        if (options &&
            (argument == "--slow" || argument == "--time-limit" || argument == "--settle")) {
            // The reference binds to the CheckLimits field that the option names, so parseSeconds
            // writes straight into it. Of the three, only --settle accepts 0.
            auto& limit = argument == "--slow"         ? limits.slow
                          : argument == "--time-limit" ? limits.ended
                                                       : limits.settle;
            // A value that is missing ("--slow" as the last argument) and one that does not parse
            // both end the run with 2. On success, ++index skips the value.
            if (index + 1 >= argc ||
                !parseSeconds(argv[index + 1], limit, argument == "--settle")) {
                std::cerr << argument
                          << (german ? ": Sekunden erwartet\n" : ": seconds expected\n");
                return 2;
            }
            ++index;
        } else if (options && argument == "--") {
            options = false;
        } else if (options && argument.starts_with("-") && argument.size() > 1) {
            std::cerr << (german ? "unbekannte Option: " : "unknown option: ") << argument << "\n";
            printUsage(std::cerr, german);
            return 2;
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        printUsage(std::cerr, german);
        return 2;
    }
    // One checker checks the files one after another. After each file, a signal noted meanwhile
    // ends the run, and the files left are not checked.
    PluginChecker::noteInterruptions();
    PluginChecker checker(std::cout, german, limits);
    bool allOk = true;
    for (const std::string& file : files) {
        // check comes first so that every file is checked even after one has failed; the other
        // order would skip the rest by short-circuit.
        allOk = checker.check(file) && allOk;
        if (const int signal = PluginChecker::interrupted(); signal != 0) {
            // For example, SIGINT (2) gives 130, the status a shell shows for a process ended by
            // that signal.
            return 128 + signal; // as the signal would have ended us, but cleaned up
        }
    }
    return allOk ? 0 : 1;
}
