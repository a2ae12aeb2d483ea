// The host's values and folder rules, in one place.
#define FISKALO_PLUGIN_NO_PROTOTYPES
#include "plugins/HostProfile.h"

#include "fiskalo_plugin.h"
#include "plugins/PluginHost.h"
#include "text/Ascii.h"

#include <stdexcept>

namespace {

std::string quotedText(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Each start-up inform: its values as a plug-in author reads them, and the call that passes
// them, so the two cannot differ.
struct Inform {
    std::string_view entryPoint;
    std::string values;
    void (*call)(PluginHost&);
};

// The table is built on the first lookup. Each entry's printed values and its call use the same
// SDK macros. The search is linear and returns nullptr for every entry point that is not an
// _Inform call.
const Inform* findInform(std::string_view entryPoint)
{
    static const Inform informs[] = {
        {"_InformFullVersion", std::to_string(FISKALO_FULL_VERSION),
         [](PluginHost& host) {
             host.InformFullVersion(FISKALO_FULL_VERSION);
         }},
        {"_InformProgrammName", quotedText(FISKALO_PROGRAMM_NAME),
         [](PluginHost& host) {
             host.InformProgrammName(FISKALO_PROGRAMM_NAME);
         }},
        {"_InformProgrammInternalName", quotedText(FISKALO_PROGRAMM_INTERNAL_NAME),
         [](PluginHost& host) {
             host.InformProgrammInternalName(FISKALO_PROGRAMM_INTERNAL_NAME);
         }},
        {"_InformProgrammVersion", quotedText(FISKALO_PROGRAMM_VERSION),
         [](PluginHost& host) {
             host.InformProgrammVersion(FISKALO_PROGRAMM_VERSION);
         }},
        {"_InformProgrammArt", std::to_string(FISKALO_PROGRAMM_ART),
         [](PluginHost& host) {
             host.InformProgrammArt(FISKALO_PROGRAMM_ART);
         }},
        {"_InformPlugInRevision",
         std::to_string(FISKALO_PLUGIN_GENERATION) + ", " + std::to_string(FISKALO_PLUGIN_REVISION),
         [](PluginHost& host) {
             host.InformPlugInRevision(FISKALO_PLUGIN_GENERATION, FISKALO_PLUGIN_REVISION);
         }},
    };
    for (const Inform& inform : informs) {
        if (inform.entryPoint == entryPoint) {
            return &inform;
        }
    }
    return nullptr;
}

} // namespace

// The build fails if the host's buffer sizes ever drift from the SDK header's macros.
static_assert(MenuTextSize == FISKALO_MENU_TEXT_SIZE && InfoTextSize == FISKALO_INFO_TEXT_SIZE,
              "the host's buffers are the sizes the SDK header promises");

std::string informValues(std::string_view entryPoint)
{
    const Inform* inform = findInform(entryPoint);
    return inform != nullptr ? inform->values : std::string();
}

// The _Inform calls are looked up first. Of the rest, only _GetDLLMenu, _DoCreate,
// _DoFirstActivate and _DoClose are handled. _GetDLLMenu is skipped when the scene has no menu,
// and the other three pass the window and 0. Any other name, including those marked madeByCaller
// such as _DoCanClose, throws logic_error.
void makeCall(std::string_view entryPoint, const CallScene& scene)
{
    PluginHost& host = scene.host;
    if (const Inform* inform = findInform(entryPoint)) {
        inform->call(host);
    } else if (entryPoint == "_GetDLLMenu") {
        if (scene.menu != nullptr) {
            host.BuildPlugInMenu(*scene.menu);
        }
    } else if (entryPoint == "_DoCreate") {
        host.DoCreate(scene.window, 0);
    } else if (entryPoint == "_DoFirstActivate") {
        host.DoFirstActivate(scene.window, 0);
    } else if (entryPoint == "_DoClose") {
        host.DoClose(scene.window, 0);
    } else {
        throw std::logic_error("not a call the host makes on its own: " + std::string(entryPoint));
    }
}

void makeCalls(CallMoment moment, const CallScene& scene)
{
    // The calls are made in HostCalls order. For StartUp that means the six _Inform calls, then
    // _GetDLLMenu, then _DoCreate. For Closing only _DoClose is made, because _DoCanClose is left
    // to its caller.
    for (const HostCall& call : HostCalls) {
        if (call.moment == moment && !call.madeByCaller) {
            makeCall(call.entryPoint, scene);
        }
    }
}

bool folderLoads(PluginFolder folder, std::string_view fileName)
{
    if (folder == PluginFolder::Program) {
        return matchesPluginPattern(fileName, ProgramFolderPattern);
    }
    // In the two PLUGINS folders, a name needs only the suffix, compared after upper-casing, so
    // "tools.dll" matches ".DLL". A name shorter than the suffix never matches.
    return fileName.size() >= PluginSuffix.size() &&
           asciiUppered(fileName.substr(fileName.size() - PluginSuffix.size())) == PluginSuffix;
}

std::vector<PluginFolder> foldersLoading(std::string_view fileName)
{
    std::vector<PluginFolder> folders;
    // The list keeps load order. A name the program folder's pattern also matches can appear under
    // all three folders, while a name that only the suffix rule takes appears under the last two.
    for (const PluginFolder folder :
         {PluginFolder::Program, PluginFolder::ProgramsOwn, PluginFolder::UsersOwn}) {
        if (folderLoads(folder, fileName)) {
            folders.push_back(folder);
        }
    }
    return folders;
}
