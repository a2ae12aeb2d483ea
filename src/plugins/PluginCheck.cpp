// The checker's parent side: static checks of the file, then the child's calls watched with
// time limits, each line written as soon as it is known.
#include "plugins/PluginCheck.h"

#include "platform/ChildProcess.h"
#include "platform/Descendants.h"
#include "platform/ExportedNames.h"
#include "platform/FatalSignals.h"
#include "platform/FileTrust.h"
#include "plugins/CheckChannel.h"
#include "plugins/HostProfile.h"
#include "plugins/PluginCallRun.h"
#include "plugins/PluginContract.h"
#include "text/Ascii.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <ostream>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string secondsText(Clock::duration duration, bool german)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::chrono::duration<double>(duration).count());
    std::string shown = text;
    if (german) {
        std::ranges::replace(shown, '.', ',');
    }
    return shown + " s";
}

std::string fileNameOf(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

int ChildTerminateFd = -1;

// The child process: a fresh application, crashes reported on the pipe.
int runChild(const std::string& path, bool german, int fd, const std::string& scratch,
             std::chrono::milliseconds settle)
{
    // Whatever the plug-in or Qt puts into a temporary folder lands in the scratch folder,
    // which the parent removes however the child ends.
    ::setenv("TMPDIR", scratch.c_str(), 1);
    // The plug-in's own output must not mix with the report on standard output.
    dup2(STDERR_FILENO, STDOUT_FILENO);
    // No display: the hidden window needs none, and nothing a plug-in starts shows up on
    // the desktop of the person running the check.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    reportFatalSignals(fd);
    ChildTerminateFd = fd;
    std::set_terminate([] {
        // An exception escaped where nothing could catch it (through Qt's event loop).
        CheckChannel(ChildTerminateFd).send(CheckEvent::Exception, "");
        std::abort();
    });
    static int argc = 1;
    static char name[] = "fiskalo-plugin-check";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    CheckChannel channel(fd);
    const int result = runPluginCalls(path, german, channel, scratch + "/kelta.ini", settle);
    channel.send(CheckEvent::Verdict, std::to_string(result));
    return result;
}

} // namespace

const char* PluginChecker::text(const char* german, const char* english) const
{
    return m_german ? german : english;
}

void PluginChecker::say(const std::string& line)
{
    m_out << line << std::endl; // flushed: a crash of ours must not take the report along
}

void PluginChecker::problem(const std::string& reason)
{
    say(std::string("  ") + text("FEHLER", "ERROR") + ": " + m_path + ": " + reason);
    m_ok = false;
}

void PluginChecker::warning(const std::string& reason)
{
    say(std::string("  ") + text("WARNUNG", "WARNING") + ": " + m_path + ": " + reason);
}

std::string PluginChecker::callName(const std::string& call) const
{
    if (call == LoadingPhase) {
        return text("beim Laden (in den Konstruktoren der Bibliothek)",
                    "while loading (in the library's constructors)");
    }
    if (call == UnloadingPhase) {
        return text("beim Entladen (in den Destruktoren der Bibliothek)",
                    "while unloading (in the library's destructors)");
    }
    if (call.starts_with(SettlingPhase)) {
        return std::string(text("nach ", "after ")) + call.substr(SettlingPhase.size()) +
               text(", während das Programm weiterlief (in einem Timer oder Thread des PlugIns)",
                    ", while the program ran on (in a timer or thread of the plug-in)");
    }
    if (call == AfterUnloadingPhase) {
        return text("nach dem Entladen: etwas des PlugIns lebte weiter (ein Fenster, ein "
                    "Timer, ein Objekt am Hauptfenster)",
                    "after unloading: something of the plug-in was still alive (a window, a "
                    "timer, an object attached to the main window)");
    }
    if (call.empty()) {
        return text("zwischen zwei Aufrufen", "between two calls");
    }
    return std::string(text("in ", "in ")) + call;
}

bool PluginChecker::checkFileName(const std::string& path)
{
    const std::string name = fileNameOf(path);
    const std::vector<PluginFolder> folders = foldersLoading(name);
    if (folders.empty()) {
        problem("\"" + name +
                text("\": eine Datei dieses Namens lädt das Programm nie. Das Programm lädt "
                     "PLUGIN??.DLL (PLUGIN, zwei Zeichen, .DLL) aus seinem Programmordner und "
                     "jede *.DLL aus dessen Unterordner PLUGINS/ und aus "
                     "~/.local/share/fiskalo/PLUGINS/; Groß- und Kleinschreibung zählen nicht.",
                     "\": the program never loads a file of this name. The program loads "
                     "PLUGIN??.DLL (PLUGIN, two characters, .DLL) from its program folder and "
                     "any *.DLL from its subfolder PLUGINS/ and from "
                     "~/.local/share/fiskalo/PLUGINS/; letter case does not matter."));
        return false;
    }
    // Judged by the name alone: where the file lies now (a build folder) is not where it goes.
    std::string where;
    for (const PluginFolder folder : folders) {
        where += where.empty() ? "" : ", ";
        switch (folder) {
        case PluginFolder::Program:
            where += text("dem Programmordner", "the program folder");
            break;
        case PluginFolder::ProgramsOwn:
            where += text("dessen Unterordner PLUGINS/", "its subfolder PLUGINS/");
            break;
        case PluginFolder::UsersOwn:
            where += "~/.local/share/fiskalo/PLUGINS/";
            break;
        }
    }
    say(std::string(text("  Das Programm lädt \"", "  The program loads \"")) + name +
        text("\" aus: ", "\" from: ") + where);
    return true;
}

bool PluginChecker::checkExports(const std::string& path)
{
    const auto names = exportedFunctionNames(path);
    if (!names) {
        problem(text("keine gemeinsam genutzte ELF-Bibliothek für diesen Rechner",
                     "not an ELF shared object for this machine"));
        return false;
    }
    say(text("  Einsprungpunkte:", "  Entry points:"));
    int exported = 0;
    for (const std::string_view entry : EntryPointNames) {
        const bool present = std::ranges::binary_search(*names, std::string(entry));
        exported += present ? 1 : 0;
        say("    " + std::string(entry) + ": " +
            (present ? text("exportiert", "exported")
                     : text("fehlt (optional)", "missing (optional)")));
    }
    for (const MisspeltName& misspelt : misspeltEntryPoints(*names)) {
        problem(std::string(text("exportiert \"", "exports \"")) + misspelt.exported +
                text("\", gemeint ist wohl \"", "\", probably meant \"") +
                std::string(misspelt.meant) +
                text("\" (der Name muss genau so lauten)", "\" (the name must match exactly)"));
    }
    const auto mangled = mangledEntryPoints(*names);
    if (!mangled.empty()) {
        std::string entries;
        std::string exportedNames;
        for (const MisspeltName& name : mangled) {
            entries += (entries.empty() ? "" : ", ") + std::string(name.meant);
            exportedNames += (exportedNames.empty() ? "\"" : "\", \"") + name.exported;
        }
        // The author meant these entry points, and the program will never call them.
        problem(std::string(text("exportiert ", "exports ")) + entries +
                text(" unter C++-Namen (", " under C++ names (") + exportedNames +
                text("\"), die das Programm nie findet: extern \"C\" deklarieren (das tut "
                     "FISKALO_PLUGIN_EXPORT, wenn fiskalo_plugin.h eingebunden ist)",
                     "\"), which the program never finds: declare them extern \"C\" "
                     "(FISKALO_PLUGIN_EXPORT does, with fiskalo_plugin.h included)"));
    }
    for (const MisspeltName& near : nearEntryPoints(*names)) {
        const std::string words = std::string(text("exportiert \"", "exports \"")) + near.exported +
                                  text("\", keinen Einsprungpunkt; der nächste ist \"",
                                       "\", which is no entry point; the nearest one is \"") +
                                  std::string(near.meant) + "\"";
        // Beside the right name it may be a helper of its own; in its place it is a typo the
        // program never calls.
        if (std::ranges::binary_search(*names, std::string(near.meant))) {
            warning(words);
        } else {
            problem(words + text(": so benennen, wie es das Programm aufruft",
                                 ": name it as the program calls it"));
        }
    }
    if (exported == 0 && mangled.empty()) {
        warning(text("exportiert keinen Einsprungpunkt: das Programm lädt die Datei, ruft "
                     "aber nichts auf. FISKALO_PLUGIN_EXPORT vor jede Definition setzen (mit "
                     "-fvisibility=hidden bleibt sonst alles verborgen)",
                     "exports none of the entry points: the program loads it but never calls "
                     "it. Put FISKALO_PLUGIN_EXPORT in front of each definition (with "
                     "-fvisibility=hidden everything else stays hidden)"));
    }
    return true;
}

bool PluginChecker::check(const std::string& path)
{
    m_ok = true;
    m_path = path;
    say("== " + path);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!std::filesystem::exists(status)) {
        problem(text("keine solche Datei", "no such file"));
    } else if (std::filesystem::is_directory(status)) {
        problem(text("ist ein Ordner, keine Datei", "is a folder, not a file"));
    } else if (!std::filesystem::is_regular_file(status)) {
        // A named pipe or a device would block the reading of its symbols for good.
        problem(text("ist keine gewöhnliche Datei", "is not a regular file"));
    } else if (checkExports(path)) {
        // A wrong name fails the file, but the calls still tell what else is wrong.
        checkFileName(path);
        checkTrust(path);
        runCalls(path);
    }
    say(std::string("  ") + (m_ok ? text("in Ordnung", "OK") : text("nicht in Ordnung", "not OK")));
    return m_ok;
}

void PluginChecker::noteInterruptions()
{
    ::noteInterruptions();
}

int PluginChecker::interrupted()
{
    return interruptSignal();
}

void PluginChecker::checkTrust(const std::string& path)
{
    // Where it lies now may not be where it goes, but a copy there would be refused alike.
    if (const std::string reason = untrustedReason(path); !reason.empty()) {
        problem(std::string(text("das Programm lädt die Datei an diesem Ort nicht: ",
                                 "the program does not load the file where it lies: ")) +
                reason);
    }
}

void PluginChecker::runCalls(const std::string& path)
{
    m_out.flush();
    std::fflush(nullptr); // nothing buffered may be written twice by the child
    const bool german = m_german;
    // Made and removed here, not in the child: a child that crashes or is ended leaves it.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        problem(text("kann keinen temporären Ordner anlegen", "cannot create a temporary folder"));
        return;
    }
    const std::string scratchPath = scratch.path().toStdString();
    // Whatever the plug-in starts, in a session of its own or not, comes back to us to end.
    becomeSubreaper();
    const std::chrono::milliseconds settle = m_limits.settle;
    ChildProcess child([&path, german, &scratchPath, settle](int fd) {
        return runChild(path, german, fd, scratchPath, settle);
    });
    // Ended and reaped however this function returns, before the scratch folder goes.
    struct EndAll {
        ChildProcess& child;
        ~EndAll()
        {
            child.kill();
            child.wait();
            endDescendants();
        }
    } endAll{child};
    if (!child.started()) {
        problem(text("kann keinen Prozess für die Prüfung starten",
                     "cannot start a process for the check"));
        return;
    }
    std::string call; // the call in progress, empty between calls
    auto since = Clock::now();
    bool finished = false;
    bool reported = false; // an exception or time-out already says why the child ended
    int crashSignal = 0;
    std::string crashAddress;
    const auto remaining = [&] {
        return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                            m_limits.ended - (Clock::now() - since)),
                        std::chrono::milliseconds(0));
    };
    // Read in short slices, so a child that ended while a helper it forked keeps the pipe
    // open is noticed (ending the child's group ends the helper too).
    constexpr std::chrono::milliseconds Slice(200);
    bool endSeen = false;
    const auto wholeDeadline = Clock::now() + m_limits.whole();
    for (;;) {
        if (interrupted() != 0) {
            child.kill();
            problem(text("die Prüfung wurde abgebrochen", "the check was interrupted"));
            return;
        }
        if (Clock::now() >= wholeDeadline) {
            // However busy its reports look, the check of one file ends here.
            child.kill();
            problem(std::string(text("die Prüfung endete nicht innerhalb von ",
                                     "the check did not end within ")) +
                    secondsText(m_limits.whole(), m_german) + " " + callName(call) +
                    text(" und wurde abgebrochen", " and was ended"));
            return;
        }
        std::string line;
        const auto left = remaining();
        const auto wholeLeft = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(wholeDeadline - Clock::now(), Clock::duration::zero()));
        const ChildProcess::Read read = child.readLine(line, std::min({left, wholeLeft, Slice}));
        if (read == ChildProcess::Read::TimedOut) {
            if (child.ended()) {
                if (endSeen) {
                    break; // the pipe is held by something outside the group
                }
                endSeen = true;
                continue;
            }
            if (left > Slice || Clock::now() >= wholeDeadline) {
                continue; // the whole check's end is told above
            }
            child.kill();
            problem(call.empty() || call[0] == '@'
                        ? std::string(text("die Prüfung endete nicht innerhalb von ",
                                           "the check did not end within ")) +
                              secondsText(m_limits.ended, m_german) + " " + callName(call) +
                              text(" und wurde abgebrochen", " and was ended")
                        : call + text(" kehrte nicht innerhalb von ", " did not return within ") +
                              secondsText(m_limits.ended, m_german) +
                              text(" zurück und wurde beendet: das Programm hinge",
                                   " and was ended: the program would hang"));
            reported = true;
            break;
        }
        if (read == ChildProcess::Read::Closed) {
            break;
        }
        const auto message = decodeCheckMessage(line);
        if (!message) {
            continue;
        }
        switch (message->event) {
        case CheckEvent::Line:
            say(message->text);
            break;
        case CheckEvent::Problem:
            problem(message->text);
            break;
        case CheckEvent::Warning:
            warning(message->text);
            break;
        case CheckEvent::Begin:
            call = message->text;
            since = Clock::now();
            break;
        case CheckEvent::End: {
            const auto took = Clock::now() - since;
            if (took > m_limits.slow && !call.empty() && !call.starts_with(SettlingPhase)) {
                const std::string name = call[0] == '@' ? callName(call) : call;
                warning(name + text(" dauerte ", " took ") + secondsText(took, m_german) +
                        text(": so lange steht das Fenster des Programms still",
                             ": the program's window freezes meanwhile"));
            }
            call.clear();
            since = Clock::now();
            break;
        }
        case CheckEvent::Exception: {
            const std::string where = message->text.empty() ? call : message->text;
            problem(std::string(text("eine Ausnahme verließ ", "an exception escaped from ")) +
                    (where.empty() ? text("dem PlugIn", "the plug-in") : where) +
                    (message->detail.empty() ? "" : " (" + message->detail + ")") +
                    text(": Ausnahmen innerhalb des Einsprungpunkts fangen",
                         ": catch exceptions inside the entry point"));
            reported = true;
            break;
        }
        case CheckEvent::Signal:
            crashSignal = std::atoi(message->text.c_str());
            crashAddress = message->detail;
            break;
        case CheckEvent::Verdict:
            finished = true;
            call = AfterUnloadingPhase; // only the child's own clean-up follows
            since = Clock::now();
            break;
        }
    }
    // A child that closed its pipe and goes on (it closed every descriptor) is ended at
    // the limit like one that never returns.
    std::optional<ChildEnd> waited = child.waitFor(remaining());
    if (!waited) {
        child.kill();
        if (!reported) {
            problem(std::string(text("der Prozess endete nicht innerhalb von ",
                                     "the process did not end within ")) +
                    secondsText(m_limits.ended, m_german) + " " + callName(call) +
                    text(", nachdem er seine Meldungen geschlossen hatte, und wurde beendet: "
                         "das Programm hinge",
                         " after it closed its reports, and was ended: the program would "
                         "hang"));
            reported = true;
        }
        waited = child.wait();
    }
    const ChildEnd end = *waited;
    if (reported || (finished && !end.signalled)) {
        return; // the child said why it failed, if it did
    }
    if (end.signalled) {
        std::string what = signalName(end.signal);
        if (crashSignal == end.signal && (end.signal == SIGSEGV || end.signal == SIGBUS)) {
            const bool null = crashAddress.find_first_not_of('0') == std::string::npos;
            what += std::string(text(" (Adresse ", " (address ")) +
                    (null ? "0" : "0x" + crashAddress) + ")";
        }
        problem(std::string(text("abgestürzt ", "crashed ")) + callName(call) + ": " + what);
        return;
    }
    problem(std::string(text("der Prozess endete ", "the process ended ")) + callName(call) +
            text(" mit dem Status ", " with exit status ") + std::to_string(end.exitStatus) +
            text(" (ein PlugIn darf das Programm nie beenden)",
                 " (a plug-in must never end the program)"));
}
