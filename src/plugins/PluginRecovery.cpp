// The German texts and the order of the recovery steps.
#include "plugins/PluginRecovery.h"

#include "common/Common.h"
#include "platform/MessageService.h"
#include "plugins/PluginCallMarker.h"
#include "plugins/PluginHost.h"
#include "plugins/SwitchedOffPlugIns.h"

namespace {

constexpr const char* QuestionCaption = "PlugIn abgestürzt";

std::string FolderOf(const std::string& file)
{
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

} // namespace

void PrepareForPlugIns(const PluginRecoveryContext& context)
{
    const std::string folder = FolderOf(context.configFile);
    for (const DeadPluginCall& dead : CollectDeadPluginCalls(folder)) {
        context.logs.ErrorLog("Der letzte Programmlauf wurde im PlugIn " + dead.pluginPath +
                              " beim Aufruf " + dead.entryPoint + " beendet (Absturz).");
        if (context.host.PlugInsDisabled()) {
            continue; // nothing loads anyway; the log keeps the news
        }
        const ConfirmAnswer answer = context.messages.confirm(
            QuestionCaption,
            "Fiskalo wurde beim letzten Mal unerwartet beendet, während das PlugIn\n" +
                dead.pluginPath + "\nlief (Aufruf " + dead.entryPoint +
                ").\n\nSoll dieses PlugIn abgeschaltet werden? Die übrigen PlugIns bleiben "
                "eingeschaltet; unter \"PlugIns > Installierte PlugIns...\" lässt es sich "
                "wieder einschalten.\n\n\"Ja\" schaltet es ab, \"Nein\" lädt es wie bisher.");
        if (answer == ConfirmAnswer::Yes && !SwitchOffPlugIn(context.configFile, dead.pluginPath)) {
            context.messages.showMessage(
                "Fehler",
                "Das PlugIn konnte nicht abgeschaltet werden, weil die Konfigurationsdatei\n" +
                    context.configFile + "\nnicht geschrieben werden kann.",
                MessageIcon::Warning);
        }
    }
    if (context.host.PlugInsDisabled()) {
        return;
    }
    context.host.setSwitchedOff(ReadSwitchedOffPlugIns(context.configFile));
    LogFiles& logs = context.logs;
    context.host.SetLoadFailureObserver(
        [&logs](const std::string& path, const std::string& reason) {
            logs.ErrorLog("PlugIn nicht geladen: " + path +
                          (reason.empty() ? std::string() : " (" + reason + ")"));
        });
    MarkPluginCalls(context.host, folder);
}

bool AskToSwitchOnPlugIn(MessageService& messages, const std::string& configFile,
                         const std::string& path)
{
    const ConfirmAnswer answer = messages.confirm(
        "PlugIn einschalten",
        "Das PlugIn\n" + path +
            "\nist abgeschaltet, weil Fiskalo darin abgestürzt ist.\n\nSoll es ab dem nächsten "
            "Start wieder geladen werden?");
    if (answer != ConfirmAnswer::Yes) {
        return false;
    }
    if (!SwitchOnPlugIn(configFile, path)) {
        messages.showMessage("Fehler",
                             "Das PlugIn konnte nicht eingeschaltet werden, weil die "
                             "Konfigurationsdatei\n" +
                                 configFile + "\nnicht geschrieben werden kann.",
                             MessageIcon::Warning);
        return false;
    }
    return true;
}
