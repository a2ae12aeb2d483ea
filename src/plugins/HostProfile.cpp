// The host's values and folder rules, in one place.
#define FISKALO_PLUGIN_NO_PROTOTYPES
#include "plugins/HostProfile.h"

#include "fiskalo_plugin.h"
#include "plugins/PluginHost.h"
#include "text/Ascii.h"

#include <stdexcept>

namespace {

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

} // namespace

static_assert(MenuTextSize == FISKALO_MENU_TEXT_SIZE && InfoTextSize == FISKALO_INFO_TEXT_SIZE,
              "the host's buffers are the sizes the SDK header promises");

std::string informValues(std::string_view entryPoint)
{
    if (entryPoint == "_InformFullVersion") {
        return std::to_string(FISKALO_FULL_VERSION);
    }
    if (entryPoint == "_InformProgrammName") {
        return Quoted(FISKALO_PROGRAMM_NAME);
    }
    if (entryPoint == "_InformProgrammInternalName") {
        return Quoted(FISKALO_PROGRAMM_INTERNAL_NAME);
    }
    if (entryPoint == "_InformProgrammVersion") {
        return Quoted(FISKALO_PROGRAMM_VERSION);
    }
    if (entryPoint == "_InformProgrammArt") {
        return std::to_string(FISKALO_PROGRAMM_ART);
    }
    if (entryPoint == "_InformPlugInRevision") {
        return std::to_string(FISKALO_PLUGIN_GENERATION) + ", " +
               std::to_string(FISKALO_PLUGIN_REVISION);
    }
    return {};
}

void makeCall(std::string_view entryPoint, const CallScene& scene)
{
    PluginHost& host = scene.host;
    if (entryPoint == "_InformFullVersion") {
        host.InformFullVersion(FISKALO_FULL_VERSION);
    } else if (entryPoint == "_InformProgrammName") {
        host.InformProgrammName(FISKALO_PROGRAMM_NAME);
    } else if (entryPoint == "_InformProgrammInternalName") {
        host.InformProgrammInternalName(FISKALO_PROGRAMM_INTERNAL_NAME);
    } else if (entryPoint == "_InformProgrammVersion") {
        host.InformProgrammVersion(FISKALO_PROGRAMM_VERSION);
    } else if (entryPoint == "_InformProgrammArt") {
        host.InformProgrammArt(FISKALO_PROGRAMM_ART);
    } else if (entryPoint == "_InformPlugInRevision") {
        host.InformPlugInRevision(FISKALO_PLUGIN_GENERATION, FISKALO_PLUGIN_REVISION);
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
    return fileName.size() >= PluginSuffix.size() &&
           asciiUppered(fileName.substr(fileName.size() - PluginSuffix.size())) == PluginSuffix;
}

std::vector<PluginFolder> foldersLoading(std::string_view fileName)
{
    std::vector<PluginFolder> folders;
    for (const PluginFolder folder :
         {PluginFolder::Program, PluginFolder::ProgramsOwn, PluginFolder::UsersOwn}) {
        if (folderLoads(folder, fileName)) {
            folders.push_back(folder);
        }
    }
    return folders;
}
