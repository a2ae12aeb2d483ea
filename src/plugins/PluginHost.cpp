// The calls into the plug-ins in load order, their failures, the menu and the tables.
#define FISKALO_PLUGIN_NO_PROTOTYPES
#include "plugins/PluginHost.h"

#include "common/ErrorTexts.h"
#include "fiskalo_plugin.h"
#include "plugins/PluginText.h"
#include "text/Ascii.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstring>
#include <cxxabi.h>
#include <filesystem>
#include <system_error>

namespace {

// _DoCanClose answers in one byte; read a whole register and keep its lowest byte, so
// a library that returns a wider integer is judged by that byte alone.
using DoCanCloseWide = std::intptr_t (*)(void*, int32_t, const char*);

// The text of a host buffer as UTF-8; never read past its end, even without a NUL.
std::string terminatedText(const std::vector<char>& buffer)
{
    // The whole buffer, including any bytes after a NUL, goes to pluginText together with its
    // size.
    return pluginText(std::string_view(buffer.data(), buffer.size()));
}

} // namespace

// The loader may be null; in that case the destructor releases nothing.
PluginHost::PluginHost(LibraryLoader* loader) : m_loader(loader) {}

PluginHost::~PluginHost()
{
    if (m_loader != nullptr) {
        releaseAll();
    }
}

void PluginHost::added(LibraryLoader::Handle handle, std::string fileName, std::string path)
{
    Library library;
    library.handle = handle;
    library.fileName = std::move(fileName);
    library.path = std::move(path);
    // Libraries are only ever appended, so an index is the load order. That index also becomes the
    // menu tag and the index the observers receive.
    m_libraries.push_back(std::move(library));
    if (m_loadObserver) {
        m_loadObserver(m_libraries.size() - 1, true);
    }
}

void PluginHost::releaseAll()
{
    for (std::size_t index = 0; index < m_libraries.size(); ++index) {
        if (m_loadObserver) {
            // The observer hears of each library before it is released, in load order. The list is
            // cleared only after all are released.
            m_loadObserver(index, false);
        }
        m_loader->release(m_libraries[index].handle);
    }
    m_libraries.clear();
}

// Tells the call observer that a call starts, and that it ended however it ends.
class PluginHost::CallScope final {
public:
    CallScope(const PluginHost& host, std::size_t index, const char* entryPoint)
        : m_host(host), m_index(index), m_entryPoint(entryPoint)
    {
        // Counts nested calls, for example a host call made while a plug-in call is still running.
        // The counter changes through a const reference, so m_callDepth must be mutable. The
        // destructor also runs when the call throws, so the observer always hears the end.
        ++m_host.m_callDepth;
        if (m_host.m_callObserver) {
            m_host.m_callObserver(m_index, m_entryPoint, true);
        }
    }
    ~CallScope()
    {
        --m_host.m_callDepth;
        if (m_host.m_callObserver) {
            m_host.m_callObserver(m_index, m_entryPoint, false);
        }
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    const PluginHost& m_host;
    std::size_t m_index;
    const char* m_entryPoint;
};

template <typename Call>
bool PluginHost::callInto(std::size_t index, const char* entryPoint, OnFailure onFailure,
                          Call&& call)
{
    // Contain swallows the failure and returns false. PassOn rethrows after marking the library
    // failed. __forced_unwind is rethrown before any marking, so a cancelled thread leaves the
    // library usable.
    const CallScope scope(*this, index, entryPoint);
    try {
        call();
        return true;
    } catch (const abi::__forced_unwind&) {
        throw; // a thread being cancelled, not a failure of the library
    } catch (const std::exception& failure) {
        markFailed(index, entryPoint, failure.what());
        if (onFailure == OnFailure::PassOn) {
            throw;
        }
    } catch (...) {
        markFailed(index, entryPoint, nullptr);
        if (onFailure == OnFailure::PassOn) {
            throw;
        }
    }
    return false;
}

void PluginHost::markFailed(std::size_t index, const char* entryPoint, const char* message)
{
    Library& library = m_libraries[index];
    // Before the report: the observer may show a box whose loop lets the user pick the entry.
    library.failed = true;
    if (library.menuEntry != nullptr && m_menu != nullptr) {
        // A taken-out entry is remembered so that FreePlugInMenu does not remove it a second time
        // but still frees it.
        m_menu->remove(library.menuEntry);
        m_menuItemsTakenOut.push_back(library.menuEntry);
        library.menuEntry = nullptr;
    }
    reportFailure(index, entryPoint, message);
}

std::string PluginHost::plugInMenuCaption(std::size_t index) const
{
    std::string caption;
    const std::string& shown = m_libraries.at(index).menuCaption;
    // Each '&' followed by another character is skipped and that character is kept. For example,
    // "&&Save" gives "&Save" and "&File" gives "File"; a trailing lone '&' stays.
    for (std::size_t at = 0; at < shown.size(); ++at) {
        if (shown[at] == '&' && at + 1 < shown.size()) {
            ++at; // "&&" is a literal ampersand, "&x" marks the mnemonic
        }
        caption.push_back(shown[at]);
    }
    return caption;
}

void PluginHost::reportFailure(std::size_t index, const char* entryPoint, const char* message) const
{
    if (!m_failureObserver) {
        return;
    }
    try {
        // The text comes from the library: bounded, and read as any other text of it.
        std::string text = message == nullptr
                               ? std::string(UnknownFailureText)
                               : std::string(message, strnlen(message, InfoTextSize - 1));
        text.push_back('\0');
        m_failureObserver(index, entryPoint, pluginText(text));
    } catch (...) {
        // Reporting must not replace the library's exception with one of ours.
    }
}

void* PluginHost::lookUp(std::size_t index, const char* name) const
{
    // Looked up at every call: nothing is cached. A failed library is called no more.
    if (m_libraries[index].failed) {
        // Because every call path goes through lookUp, this single check stops all further calls
        // into a failed library.
        return nullptr;
    }
    return m_loader->symbol(m_libraries[index].handle, name);
}

template <typename Function, typename... Arguments>
void PluginHost::notifyAll(const char* name, Arguments... arguments)
{
    if (m_disabled) {
        return;
    }
    for (std::size_t index = 0; index < m_libraries.size(); ++index) {
        // Each library that exports the name is called in load order. Failures are contained, so
        // one failing library does not keep the rest from being called.
        if (void* address = lookUp(index, name)) {
            callInto(index, name, OnFailure::Contain,
                     [&] { reinterpret_cast<Function>(address)(arguments...); });
        }
    }
}

const char* PluginHost::keep(std::string_view text)
{
    // The text stays in m_informTexts, where libraries can keep reading the pointer, until
    // UnloadPlugIns clears it after the libraries are released.
    return m_informTexts.emplace_back(text).c_str();
}

void PluginHost::InformFullVersion(int32_t version)
{
    notifyAll<FiskaloInformFullVersion>("_InformFullVersion", version);
}

void PluginHost::InformProgrammName(std::string_view name)
{
    // Checked here as well as in notifyAll, so a disabled host stores no text through keep.
    if (!m_disabled) {
        notifyAll<FiskaloInformText>("_InformProgrammName", keep(name));
    }
}

void PluginHost::InformProgrammInternalName(std::string_view name)
{
    if (!m_disabled) {
        notifyAll<FiskaloInformText>("_InformProgrammInternalName", keep(name));
    }
}

void PluginHost::InformProgrammVersion(std::string_view version)
{
    if (!m_disabled) {
        notifyAll<FiskaloInformText>("_InformProgrammVersion", keep(version));
    }
}

void PluginHost::InformProgrammArt(int32_t kind)
{
    notifyAll<FiskaloInformProgrammArt>("_InformProgrammArt", kind);
}

void PluginHost::InformPlugInRevision(int32_t first, int32_t second)
{
    notifyAll<FiskaloInformPlugInRevision>("_InformPlugInRevision", first, second);
}

void PluginHost::BuildPlugInMenu(PluginMenu& menu)
{
    if (m_disabled) {
        return;
    }
    // Remembered so that markFailed can take a failing library's entry out of the menu later. The
    // two extra slots are for the separator and the dialog entry.
    m_menu = &menu;
    m_menuItems.clear();
    m_menuItems.reserve(m_libraries.size() + 2);
    std::vector<char> caption(MenuTextSize);
    std::vector<char> hint(MenuTextSize);
    for (std::size_t index = 0; index < m_libraries.size(); ++index) {
        void* address = lookUp(index, "_GetDLLMenu");
        if (address == nullptr) {
            continue;
        }
        // Cleared first: a library that writes nothing leaves empty texts, not garbage.
        std::ranges::fill(caption, '\0');
        std::ranges::fill(hint, '\0');
        if (!callInto(index, "_GetDLLMenu", OnFailure::Contain, [&] {
                reinterpret_cast<FiskaloGetDLLMenu>(address)(caption.data(), hint.data());
            })) {
            continue; // what a failed call wrote is not offered
        }
        if (m_textObserver) {
            // The observer gets the raw buffers in full, including any bytes after the terminating
            // NUL.
            m_textObserver("_GetDLLMenu", std::string_view(caption.data(), caption.size()));
            m_textObserver("_GetDLLMenu", std::string_view(hint.data(), hint.size()));
        }
        std::string captionText = terminatedText(caption);
        if (captionText.empty()) {
            // An entry without a caption could not be seen or picked.
            captionText = m_libraries[index].fileName;
        }
        // The menu is shown only when an entry is actually added. A host whose libraries export no
        // _GetDLLMenu shows it only through the dialog entry below.
        menu.show();
        m_libraries[index].menuCaption = captionText;
        m_libraries[index].menuEntry =
            menu.addEntry(captionText, terminatedText(hint), static_cast<int32_t>(index));
        m_menuItems.push_back(m_libraries[index].menuEntry);
    }
    // A switched-off plug-in alone still needs the dialog, where it is switched on again.
    if (!m_libraries.empty() || !m_switchedOffFound.empty()) {
        menu.show();
        m_menuItems.push_back(menu.addSeparator());
        m_menuItems.push_back(menu.addEntry(std::string(InstalledPlugInsCaption),
                                            std::string(InstalledPlugInsHint),
                                            InstalledPlugInsTag));
    }
}

void PluginHost::DoCreate(void* window, int32_t value)
{
    notifyAll<FiskaloWindowNotification>("_DoCreate", window, value, ConfigFile());
}

void PluginHost::DoFirstActivate(void* window, int32_t value)
{
    notifyAll<FiskaloWindowNotification>("_DoFirstActivate", window, value, ConfigFile());
}

bool PluginHost::DoCanClose(void* window, int32_t value)
{
    if (m_disabled) {
        return true;
    }
    for (std::size_t index = 0; index < m_libraries.size(); ++index) {
        if (void* address = lookUp(index, "_DoCanClose")) {
            std::intptr_t answer = 0;
            // A library that fails to answer is out of the run and refuses nothing.
            if (!callInto(index, "_DoCanClose", OnFailure::Contain, [&] {
                    // The full register is kept and only its low byte is judged. For example, an
                    // answer of 0x100 counts as a refusal, because its low byte is 0.
                    answer = reinterpret_cast<DoCanCloseWide>(address)(window, value, ConfigFile());
                })) {
                continue;
            }
            if ((answer & 0xFF) == 0) {
                // The first library to refuse ends the loop and the close is refused.
                return false; // the rest are not asked
            }
        }
    }
    return true;
}

void PluginHost::DoClose(void* window, int32_t value)
{
    notifyAll<FiskaloWindowNotification>("_DoClose", window, value, ConfigFile());
}

void PluginHost::PlugInMenuClick(int32_t tag, void* window)
{
    // Tags outside the library range, negative ones included, are ignored here.
    if (m_disabled || tag < 0 || static_cast<std::size_t>(tag) >= m_libraries.size()) {
        return;
    }
    if (void* address = lookUp(static_cast<std::size_t>(tag), "_DoMenuClick")) {
        callInto(static_cast<std::size_t>(tag), "_DoMenuClick", OnFailure::Contain,
                 [&] { reinterpret_cast<FiskaloDoMenuClick>(address)(window, ConfigFile()); });
    }
}

void PluginHost::FreePlugInMenu(PluginMenu& menu)
{
    if (m_disabled || m_menuItems.empty()) {
        return;
    }
    // Entries are removed in the reverse of the order they were added, skipping those markFailed
    // already removed. The second loop then frees every item, taken-out ones included.
    for (auto item = m_menuItems.rbegin(); item != m_menuItems.rend(); ++item) {
        if (std::ranges::find(m_menuItemsTakenOut, *item) == m_menuItemsTakenOut.end()) {
            menu.remove(*item);
        }
    }
    for (PluginMenu::Item item : m_menuItems) {
        menu.free(item);
    }
    m_menuItems.clear();
    m_menuItemsTakenOut.clear();
    m_menu = nullptr;
    for (Library& library : m_libraries) {
        // Clearing menuEntry keeps a later markFailed from removing an entry that has already been
        // freed.
        library.menuEntry = nullptr;
    }
}

void PluginHost::UnloadPlugIns()
{
    if (m_disabled) {
        return;
    }
    releaseAll();
    m_informTexts.clear();
}

std::string PluginHost::askText(std::size_t index, const char* name, std::vector<char>& buffer)
{
    // The buffer is filled with NoInformation first. A library without this entry point, or one
    // that writes nothing, therefore yields that text.
    std::ranges::fill(buffer, '\0');
    std::ranges::copy(NoInformation, buffer.begin());
    if (void* address = lookUp(index, name)) {
        // With PassOn, an exception reaches the caller of askText after the library is marked
        // failed, and the text observer is skipped.
        callInto(index, name, OnFailure::PassOn,
                 [&] { reinterpret_cast<FiskaloInfoText>(address)(buffer.data()); });
        if (m_textObserver) {
            m_textObserver(name, std::string_view(buffer.data(), buffer.size()));
        }
    }
    return terminatedText(buffer);
}

PluginDescription PluginHost::describePlugIn(std::size_t index)
{
    PluginDescription description;
    if (index >= PlugInCount()) {
        return description;
    }
    std::vector<char> buffer(InfoTextSize);
    description.identName = askText(index, "_DoIdentName", buffer);
    description.identVersion = askText(index, "_DoIdentVersion", buffer);
    description.filePath = m_loader->modulePath(m_libraries[index].handle);
    if (description.filePath.empty()) {
        // A module path that is not known is shown as NoInformation, like the texts asked from the
        // library.
        description.filePath =
            std::string(NoInformation); // a new string: GCC 12 misjudges assigning in place
    } else if (description.filePath.size() > InfoTextSize - 1) {
        std::size_t cut = InfoTextSize - 1;
        // Steps back over UTF-8 continuation bytes so the cut falls on the start of a character.
        // resize then drops the partial character along with the rest.
        while (cut > 0 && isUtf8Continuation(description.filePath[cut])) {
            --cut; // never inside a character
        }
        description.filePath.resize(cut);
    }
    description.designedFor = askText(index, "_DoDesignedFor", buffer);
    description.licence = askText(index, "_DoLicence", buffer);
    // Whether the entry exists is looked up, but it is not called. A library already marked failed
    // reports no About.
    description.hasAbout = lookUp(index, "_DoShowAbout") != nullptr;
    return description;
}

bool PluginHost::hasAbout(std::size_t index)
{
    return index < PlugInCount() && lookUp(index, "_DoShowAbout") != nullptr;
}

void PluginHost::showAbout(std::size_t index)
{
    if (index >= PlugInCount()) {
        return;
    }
    if (void* address = lookUp(index, "_DoShowAbout")) {
        // PassOn lets an exception from _DoShowAbout reach the caller after the library has been
        // marked failed.
        callInto(index, "_DoShowAbout", OnFailure::PassOn,
                 [&] { reinterpret_cast<FiskaloDoShowAbout>(address)(ConfigFile()); });
    }
}
