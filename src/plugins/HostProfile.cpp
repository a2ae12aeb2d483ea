// The host's values and folder rules, in one place.
#define FISKALO_PLUGIN_NO_PROTOTYPES
#include "plugins/HostProfile.h"

#include "fiskalo_plugin.h"
#include "plugins/PluginHost.h"
#include "text/Ascii.h"

namespace {

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

} // namespace

const std::vector<InformStep>& InformSteps()
{
    static const std::vector<InformStep> steps = {
        {"_InformFullVersion", std::to_string(FISKALO_FULL_VERSION),
         [](PluginHost& host) {
             host.InformFullVersion(FISKALO_FULL_VERSION);
         }},
        {"_InformProgrammName", Quoted(FISKALO_PROGRAMM_NAME),
         [](PluginHost& host) {
             host.InformProgrammName(FISKALO_PROGRAMM_NAME);
         }},
        {"_InformProgrammInternalName", Quoted(FISKALO_PROGRAMM_INTERNAL_NAME),
         [](PluginHost& host) {
             host.InformProgrammInternalName(FISKALO_PROGRAMM_INTERNAL_NAME);
         }},
        {"_InformProgrammVersion", Quoted(FISKALO_PROGRAMM_VERSION),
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
    return steps;
}

bool FolderLoads(PluginFolder folder, std::string_view fileName)
{
    if (folder == PluginFolder::Program) {
        return MatchesPluginPattern(fileName, ProgramFolderPattern);
    }
    return fileName.size() >= PluginSuffix.size() &&
           asciiUppered(fileName.substr(fileName.size() - PluginSuffix.size())) == PluginSuffix;
}

std::vector<PluginFolder> FoldersLoading(std::string_view fileName)
{
    std::vector<PluginFolder> folders;
    for (const PluginFolder folder :
         {PluginFolder::Program, PluginFolder::ProgramsOwn, PluginFolder::UsersOwn}) {
        if (FolderLoads(folder, fileName)) {
            folders.push_back(folder);
        }
    }
    return folders;
}
