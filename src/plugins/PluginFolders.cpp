// The program's search, told file by file.
#include "plugins/PluginFolders.h"

#include "platform/ChildProcess.h"
#include "platform/DataFolder.h"
#include "platform/DynamicLibrary.h"
#include "platform/FileTrust.h"
#include "platform/WritePermission.h"
#include "plugins/HostProfile.h"
#include "plugins/PluginHost.h"
#include "plugins/SwitchedOffPlugIns.h"
#include "text/Ascii.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// kind selects which name rules folderLoads applies. shown is printed even when path is empty.
struct Folder {
    PluginFolder kind;
    std::string path; // ends in "/"; empty when the folder does not exist
    std::string shown;
};

// Loads each file in a child process (their constructors run there, not here); the
// loader's reason for each that does not load, empty for one that does.
std::map<std::string, std::string> tryLoading(const std::vector<std::string>& paths)
{
    std::map<std::string, std::string> reasons;
    if (paths.empty()) {
        return reasons;
    }
    // The child writes one line per path, in the order of paths: an empty line for a file that
    // loaded, otherwise the loader's error. Newlines are turned into spaces so that each reason
    // stays one line. A failed write ends the child with 1.
    ChildProcess child([&paths](int fd) {
        DlLibraryLoader loader;
        for (const std::string& path : paths) {
            std::string line = loader.load(path) != nullptr ? "" : loader.lastError();
            std::ranges::replace(line, '\n', ' ');
            line += "\n";
            if (::write(fd, line.data(), line.size()) < 0) {
                return 1;
            }
        }
        return 0;
    });
    // Lines are matched to paths by their order. The first read that yields no line within 30
    // seconds gives its path "?" and stops reading, because later lines could no longer be paired
    // with the right path.
    for (const std::string& path : paths) {
        std::string line;
        if (child.readLine(line, std::chrono::seconds(30)) != ChildProcess::Read::Line) {
            reasons[path] = "?";
            break;
        }
        reasons[path] = line;
    }
    // The child is ended whether or not it finished, so the libraries it loaded live only in that
    // process.
    child.kill();
    for (const std::string& path : paths) {
        // try_emplace leaves existing reasons alone and only fills the paths never answered.
        reasons.try_emplace(path, "?"); // the child ended or hung before telling
    }
    return reasons;
}

// What the program itself keeps in its folder: no plug-in was meant there.
bool isProgramsOwn(const std::string& folder, const std::string& name)
{
    static constexpr std::string_view own[] = {"fiskalo",   "fiskalo-plugin-check", "kelta.chm",
                                               "kelta.ini", "StartLog.txt",         "ErrorLog.txt"};
    std::error_code error;
    // The own-file names are compared case-sensitively. Any subfolder also counts as the program's
    // own; a failing is_directory check reports false through error.
    return std::ranges::find(own, name) != std::end(own) ||
           (name.starts_with("PlugInAufruf-") && name.ends_with(".txt")) ||
           std::filesystem::is_directory(folder + name, error);
}

} // namespace

int listPluginFolders(std::ostream& out, bool german, const std::string& programFolder)
{
    const auto text = [german](const char* de, const char* en) {
        return german ? de : en;
    };
    const std::string userData = perUserDataFolder(std::getenv);
    // The program folder serves as the data folder when it is writable or when there is no
    // per-user folder. Its kelta.ini supplies the switched-off list.
    const std::string dataFolder =
        mayWriteInFolder(programFolder) || userData.empty() ? programFolder : userData;
    const std::vector<std::string> switchedOff = readSwitchedOffPlugIns(dataFolder + "kelta.ini");

    // The order of this list is the search order: program folder, its PLUGINS, then the user's
    // PLUGINS. The user's folder is added only when the user data folder is not the program
    // folder; if equivalent fails, for instance because a path is missing, it returns false and
    // the folder is added.
    std::vector<Folder> folders = {
        {PluginFolder::Program, programFolder, programFolder},
        {PluginFolder::ProgramsOwn, pluginsFolderOf(programFolder), programFolder + "PLUGINS/"},
    };
    std::error_code error;
    if (!userData.empty() && !std::filesystem::equivalent(userData, programFolder, error)) {
        folders.push_back(
            {PluginFolder::UsersOwn, pluginsFolderOf(userData), userData + "PLUGINS/"});
    }

    // The files that pass the name, shadowing, switch and trust rules, in load order.
    std::vector<std::string> candidates;
    std::map<std::string, std::string> verdicts; // path -> why not, for the others
    std::vector<std::string> programNames;       // upper-cased, for the user's folder
    std::map<std::string, std::string> firstOf;  // upper-cased name -> first path
    std::vector<std::string> unlisted;           // the program's own files, no plug-ins
    for (const Folder& folder : folders) {
        if (folder.path.empty()) {
            continue;
        }
        // Computed once per folder. When it is not empty, it refuses every file there that passes
        // the name and switch rules.
        const std::string refusal = untrustedReason(folder.path);
        for (const std::string& name : folderEntriesInLoadOrder(folder.path)) {
            const std::string path = folder.path + name;
            const std::string upper = asciiUppered(name);
            // A name this folder's rules reject is either one of the program's own files in the
            // program folder, which is left out of the listing entirely, or is listed with a
            // reason.
            if (!folderLoads(folder.kind, name)) {
                if (folder.kind == PluginFolder::Program && isProgramsOwn(folder.path, name)) {
                    unlisted.push_back(path);
                    continue;
                }
                verdicts[path] =
                    foldersLoading(name).empty()
                        ? text("kein Name, den das Programm lädt", "a name no rule loads")
                        : text("ein Name, den das Programm nur aus einem Ordner "
                               "PLUGINS/ lädt",
                               "a name the program loads only from a PLUGINS/ "
                               "folder");
                continue;
            }
            // Only program-side folders add to programNames. So a user-folder file is shadowed
            // when the program folder or its PLUGINS holds the same upper-cased name; for example,
            // SUMME.DLL in both PLUGINS folders names the program's copy, which firstOf recorded
            // first.
            const bool shadowed = folder.kind == PluginFolder::UsersOwn &&
                                  std::ranges::find(programNames, upper) != programNames.end();
            if (folder.kind != PluginFolder::UsersOwn) {
                programNames.push_back(upper);
            }
            // The first rule that applies gives the verdict, in this order: shadowed, switched off
            // (exact full path), folder refusal, then file refusal. Only files that pass all of
            // them are load-tested.
            firstOf.try_emplace(upper, path);
            if (shadowed) {
                verdicts[path] =
                    std::string(text("verdeckt von ", "shadowed by ")) + firstOf[upper];
            } else if (std::ranges::find(switchedOff, path) != switchedOff.end()) {
                verdicts[path] = text("abgeschaltet", "switched off");
            } else if (!refusal.empty()) {
                verdicts[path] = refusal;
            } else if (const std::string reason = untrustedReason(path); !reason.empty()) {
                verdicts[path] = reason;
            } else {
                candidates.push_back(path);
            }
        }
    }
    const std::map<std::string, std::string> loadErrors = tryLoading(candidates);
    std::size_t loaded = 0;
    // The limit counts only files that actually load, in load order. Once MaxPlugIns of them have
    // loaded, every further loadable candidate gets the limit verdict, while failing ones keep
    // their load error.
    for (const std::string& path : candidates) {
        // at() finds every candidate because tryLoading gives each path an entry.
        const std::string& reason = loadErrors.at(path);
        if (!reason.empty()) {
            verdicts[path] =
                std::string(text("lässt sich nicht laden: ", "does not load: ")) + reason;
        } else if (loaded >= MaxPlugIns) {
            verdicts[path] =
                text("über der Grenze von 100 PlugIns", "beyond the limit of 100 plug-ins");
        } else {
            ++loaded;
        }
    }

    for (const Folder& folder : folders) {
        out << (german ? "Ordner " : "Folder ") << folder.shown;
        if (folder.path.empty()) {
            out << text(" (fehlt)\n", " (missing)\n");
            continue;
        }
        out << "\n";
        // The folder is read again in the same order. An entry without a verdict is one that both
        // passed every rule and loaded within the limit.
        for (const std::string& name : folderEntriesInLoadOrder(folder.path)) {
            if (std::ranges::find(unlisted, folder.path + name) != unlisted.end()) {
                continue;
            }
            const auto verdict = verdicts.find(folder.path + name);
            out << "  " << name << ": "
                << (verdict == verdicts.end()
                        ? text("wird geladen", "loaded")
                        : text("wird nicht geladen: ", "not loaded: ") + verdict->second)
                << "\n";
        }
    }
    out.flush();
    return 0;
}
