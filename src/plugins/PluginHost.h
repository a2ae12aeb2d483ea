// The plug-in host: finds, loads, notifies and releases the plug-in libraries.
#pragma once

#include "platform/DynamicLibrary.h"
#include "plugins/HostProfile.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The "PlugIns" menu as the host sees it; the window side implements it with real entries.
class PluginMenu {
public:
    using Item = void*;

    virtual ~PluginMenu() = default;

    virtual void show() = 0;
    // Appends an entry with a click handler; tag is a library index or InstalledPlugInsTag.
    virtual Item addEntry(const std::string& caption, const std::string& hint, int32_t tag) = 0;
    virtual Item addSeparator() = 0;
    // Takes the entry out of the menu.
    virtual void remove(Item item) = 0;
    // Destroys an entry taken out before.
    virtual void free(Item item) = 0;
};

// Tag of the entry "Installierte PlugIns..."; library entries carry the library's index.
inline constexpr int32_t InstalledPlugInsTag = -1;
inline constexpr std::string_view InstalledPlugInsCaption = "Installierte PlugIns...";
inline constexpr std::string_view InstalledPlugInsHint = "Informationen über installierte PlugIns";

// What a library tells about itself, in the columns of the installed plug-ins dialog.
struct PluginDescription {
    std::string identName;
    std::string identVersion;
    std::string filePath;
    std::string designedFor;
    std::string licence;
    bool hasAbout = false;
};

// Does name match a pattern of "?" (one character) and literal characters, ignoring
// letter case? Used for "PLUGIN??.DLL"; "*" is not supported.
bool matchesPluginPattern(std::string_view name, std::string_view pattern);

// The names in the order the libraries load: by upper-cased name, then by the name itself.
void sortInLoadOrder(std::vector<std::string>& names);
// Every entry of the folder (files, folders, links alike) in load order; none when the
// folder cannot be read.
std::vector<std::string> folderEntriesInLoadOrder(const std::string& folder);
// The subfolder PLUGINS of parent (ending in "/") in the spelling the program searches,
// ending in "/"; empty when there is none.
std::string pluginsFolderOf(const std::string& parent);

class PluginHost final {
public:
    // loader may be null: then nothing is ever loaded.
    explicit PluginHost(LibraryLoader* loader);
    // Releases libraries that UnloadPlugIns did not (the window was never closed).
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // When set, every operation returns at once and DoCanClose consents.
    void setPlugInsDisabled(bool disabled) { m_disabled = disabled; }
    bool PlugInsDisabled() const { return m_disabled; }

    // Loads "PLUGIN??.DLL" from programFolder (ending in "/"), then "*.DLL" from its
    // subfolder "PLUGINS", at most MaxPlugIns. configFile is kept unchanged in a buffer of
    // the host and passed to the libraries until UnloadPlugIns.
    // userFolder (ending in "/", may be empty): its subfolder "PLUGINS" is searched last, so
    // a user adds plug-ins without writing into the program folder; a file of the same name
    // in the program folder or its "PLUGINS" wins. The program folder and its "PLUGINS"
    // both load in full, even where they hold the same name.
    void LoadPlugIns(const std::string& programFolder, const std::string& configFile,
                     const std::string& userFolder = {});

    // Files (full paths as LoadPlugIns builds them) that are found but not loaded; they do
    // not count towards MaxPlugIns. Those found are listed by switchedOffPlugIns().
    void setSwitchedOff(std::vector<std::string> paths) { m_switchedOff = std::move(paths); }
    const std::vector<std::string>& switchedOffPlugIns() const { return m_switchedOffFound; }

    // Told about every matching file that does not load, with the loader's reason.
    using LoadFailureObserver =
        std::function<void(const std::string& path, const std::string& reason)>;
    void setLoadFailureObserver(LoadFailureObserver observer)
    {
        m_loadFailureObserver = std::move(observer);
    }

    // Judges a folder (ending in "/") or a file before anything is loaded from it: empty
    // when it may be trusted, otherwise the reason, which goes to the load-failure observer
    // with the refused path. Without one everything is trusted.
    using TrustCheck = std::function<std::string(const std::string& path)>;
    void setTrustCheck(TrustCheck check) { m_trustCheck = std::move(check); }

    // Told right before every call into a library (starting) and right after it returned or
    // left by an exception.
    using CallObserver =
        std::function<void(std::size_t index, const char* entryPoint, bool starting)>;
    void setCallObserver(CallObserver observer) { m_callObserver = std::move(observer); }

    // Told when an exception leaves a call into a library: the library's index, the entry
    // point and the exception's message (UTF-8, bounded). From then on the library counts as
    // failed: no further call reaches it and its menu entry is taken out, while every other
    // library still gets the call and all later ones.
    using FailureObserver =
        std::function<void(std::size_t index, const char* entryPoint, const std::string& message)>;
    void setFailureObserver(FailureObserver observer) { m_failureObserver = std::move(observer); }

    // Told right after the library at index has loaded (true) and right before it is
    // released (false).
    using LoadObserver = std::function<void(std::size_t index, bool loaded)>;
    void setLoadObserver(LoadObserver observer) { m_loadObserver = std::move(observer); }
    // The memory the library at index occupies, as the loader reports it.
    LibraryLoader::AddressRanges plugInAddressRanges(std::size_t index) const
    {
        return m_loader->addressRanges(m_libraries.at(index).handle);
    }

    // Loads the one library at path as LoadPlugIns loads each file it finds (plug-in checker).
    // False when it does not load.
    bool loadPlugInFile(const std::string& path, const std::string& configFile);

    // Sees every host buffer right after a library wrote into it, before the host reads
    // its text: the entry point's name and the whole buffer.
    using TextObserver = std::function<void(const char* entryPoint, std::string_view buffer)>;
    void setTextObserver(TextObserver observer) { m_textObserver = std::move(observer); }

    // The texts are copied and stay valid for the libraries until UnloadPlugIns.
    void InformFullVersion(int32_t version);
    void InformProgrammName(std::string_view name);
    void InformProgrammInternalName(std::string_view name);
    void InformProgrammVersion(std::string_view version);
    void InformProgrammArt(int32_t kind);
    void InformPlugInRevision(int32_t first, int32_t second);

    void BuildPlugInMenu(PluginMenu& menu);

    // window is the main window as the opaque pointer the libraries receive.
    void DoCreate(void* window, int32_t value);
    void DoFirstActivate(void* window, int32_t value);
    bool DoCanClose(void* window, int32_t value);
    void DoClose(void* window, int32_t value);

    // A library's menu entry was picked; tag is the entry's tag.
    void PlugInMenuClick(int32_t tag, void* window);

    void FreePlugInMenu(PluginMenu& menu);
    void UnloadPlugIns();

    std::size_t PlugInCount() const { return m_disabled ? 0 : m_libraries.size(); }
    // Whether a call into a library runs now (a modal window of its own may be open in it).
    bool callInProgress() const { return m_callDepth > 0; }
    // Whether the library at index let an exception escape in this run.
    bool plugInFailed(std::size_t index) const { return m_libraries.at(index).failed; }
    // The caption of the library's menu entry without its mnemonic; empty when it has none.
    std::string plugInMenuCaption(std::size_t index) const;
    // The file the library at index was loaded from, as the host built its path.
    const std::string& plugInPath(std::size_t index) const { return m_libraries.at(index).path; }
    std::size_t PlugInMenuCount() const { return m_menuItems.size(); }
    // The buffer passed to the libraries; empty text before loading.
    const char* ConfigFile() const { return m_configFile.c_str(); }

    // Asks the library at index for its four texts and finds its file path.
    PluginDescription describePlugIn(std::size_t index);
    bool hasAbout(std::size_t index);
    // Calls the library's _DoShowAbout when it exports one.
    void showAbout(std::size_t index);

private:
    struct Library {
        LibraryLoader::Handle handle = nullptr;
        std::string fileName; // as found, shown when its menu caption is empty
        std::string path;     // folder and file name
        std::string menuCaption;
        PluginMenu::Item menuEntry = nullptr;
        bool failed = false; // an exception left one of its calls: it gets no further call
    };
    class CallScope;

    // What happens to an exception that leaves a library, once it has been reported.
    enum class OnFailure {
        Contain, // the library's own failure: the caller goes on with the other libraries
        PassOn,  // the caller has its own handling (the installed plug-ins dialog)
    };
    // Runs call as the call of entryPoint in the library at index: observed while it runs;
    // an escaping exception marks the library failed and is reported, then contained or
    // passed on. True when the call returned normally.
    template <typename Call>
    bool callInto(std::size_t index, const char* entryPoint, OnFailure onFailure, Call&& call);
    void markFailed(std::size_t index, const char* entryPoint, const char* message);
    void reportFailure(std::size_t index, const char* entryPoint, const char* message) const;

    // Loads the matching files of folder, except those whose upper-cased name is in
    // shadowing; adds the names it found to taken.
    void loadMatching(const std::string& folder, PluginFolder kind,
                      const std::vector<std::string>& shadowing, std::vector<std::string>& taken);
    void loadPluginsFolder(const std::string& parent, PluginFolder kind,
                           const std::vector<std::string>& shadowing,
                           std::vector<std::string>& taken);
    void* lookUp(std::size_t index, const char* name) const;
    template <typename Function, typename... Arguments>
    void notifyAll(const char* name, Arguments... arguments);
    std::string askText(std::size_t index, const char* name, std::vector<char>& buffer);
    const char* keep(std::string_view text);
    void added(LibraryLoader::Handle handle, std::string fileName, std::string path);
    void releaseAll();

    LibraryLoader* m_loader;
    bool m_disabled = false;
    mutable int m_callDepth = 0;
    std::vector<Library> m_libraries;
    PluginMenu* m_menu = nullptr;                      // from BuildPlugInMenu to FreePlugInMenu
    std::vector<PluginMenu::Item> m_menuItems;         // sized for every library plus two
    std::vector<PluginMenu::Item> m_menuItemsTakenOut; // of failed libraries, not yet freed
    std::string m_configFile;
    std::deque<std::string> m_informTexts; // stable addresses while loaded
    TextObserver m_textObserver;
    LoadFailureObserver m_loadFailureObserver;
    CallObserver m_callObserver;
    FailureObserver m_failureObserver;
    LoadObserver m_loadObserver;
    TrustCheck m_trustCheck;
    std::vector<std::string> m_switchedOff;
    std::vector<std::string> m_switchedOffFound;
};
