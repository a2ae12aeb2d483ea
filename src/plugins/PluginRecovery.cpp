// The German texts and the order of the recovery steps.
#include "plugins/PluginRecovery.h"

#include "common/Common.h"
#include "common/ErrorTexts.h"
#include "platform/FileTrust.h"
#include "platform/MessageService.h"
#include "plugins/PluginCallMarker.h"
#include "plugins/PluginHost.h"
#include "plugins/SwitchedOffPlugIns.h"

#include <algorithm>

namespace {

// QuestionCaption heads the crash question and FailureCaption the question of
// askAboutFailedPlugins; the next two head the questions for RunEnd::Unknown and RunEnd::Exited.
constexpr const char* QuestionCaption = "PlugIn abgestürzt";
constexpr const char* FailureCaption = "Fehler im PlugIn";
constexpr const char* UnknownEndCaption = "PlugIn hing oder wurde beendet";
constexpr const char* ExitedCaption = "PlugIn hat das Programm beendet";
// Shared by the dead-run questions and the exception question; each caller appends its own
// explanation of what "Ja" and "Nein" do.
constexpr const char* SwitchOffQuestion =
    "Soll dieses PlugIn abgeschaltet werden? Die übrigen PlugIns bleiben eingeschaltet; unter "
    "\"PlugIns > Installierte PlugIns...\" lässt es sich wieder einschalten.";

// Switches the plug-in off from the next start when the user says "Ja".
void offerToSwitchOff(MessageService& messages, const std::string& configFile,
                      const std::string& caption, const std::string& text,
                      const std::string& pluginPath)
{
    // Any answer but Yes writes nothing and shows nothing more. The warning appears only when the
    // user said Yes and switchOffPlugIn returned false; the plug-in then stays switched on.
    if (messages.askYesNo(caption, text) == ConfirmAnswer::Yes &&
        !switchOffPlugIn(configFile, pluginPath)) {
        messages.showMessage(
            "Fehler",
            "Das PlugIn konnte nicht abgeschaltet werden, weil die Konfigurationsdatei\n" +
                configFile + "\nnicht geschrieben werden kann.",
            MessageIcon::Warning);
    }
}

// Keeps the trailing slash, so "/a/b/kelta.ini" gives "/a/b/"; a name without any slash gives an
// empty string.
std::string folderOf(const std::string& file)
{
    const std::size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// An empty entry point means the run died while no host call into the plug-in was marked; the text
// is built to follow the plug-in's path in the log lines and questions.
std::string callText(const DeadPluginCall& dead)
{
    return dead.entryPoint.empty() ? std::string("außerhalb eines Aufrufs")
                                   : "beim Aufruf " + dead.entryPoint;
}

// The error-log line and, where the plug-in may be to blame, the question.
void reportDeadRun(const PluginRecoveryContext& context, const DeadPluginCall& dead)
{
    // Used only by the Ended and Crash texts.
    const std::string signal = std::to_string(dead.signal);
    const std::string answers = "\n\n\"Ja\" schaltet es ab, \"Nein\" lädt es wie bisher.";
    // These stay empty for Ended, which returns before they would be used.
    std::string caption;
    std::string question;
    // Each case writes its log line first; Ended returns at once because the plug-in is not to
    // blame, while the other three fill caption and question for the offer below.
    switch (dead.end) {
    case RunEnd::Ended:
        // Logout, kill, a lost display: nothing the plug-in did.
        context.logs.ErrorLog("Der letzte Programmlauf wurde von außen beendet (Signal " + signal +
                              "), während das PlugIn " + dead.pluginPath + " lief (" +
                              callText(dead) + ").");
        return;
    case RunEnd::Exited:
        // Nothing outside asked for it: the plug-in ended the program in its call.
        context.logs.ErrorLog("Der letzte Programmlauf wurde im PlugIn " + dead.pluginPath + " " +
                              callText(dead) + " beendet (exit).");
        caption = ExitedCaption;
        question = "Fiskalo wurde beim letzten Mal vom PlugIn\n" + dead.pluginPath +
                   "\nbeendet, während es lief (" + callText(dead) + ").\n\n";
        break;
    case RunEnd::Crash:
        context.logs.ErrorLog("Der letzte Programmlauf wurde im PlugIn " + dead.pluginPath + " " +
                              callText(dead) + " beendet (Absturz, Signal " + signal + ").");
        caption = QuestionCaption;
        // Without an entry point the crash came from the plug-in's own timer or thread, so the
        // question says so instead of naming a call.
        question = dead.entryPoint.empty()
                       ? "Fiskalo ist beim letzten Mal im PlugIn\n" + dead.pluginPath +
                             "\nabgestürzt, außerhalb eines Aufrufs (in einem Zeitgeber oder "
                             "Thread des PlugIns).\n\n"
                       : "Fiskalo ist beim letzten Mal abgestürzt, während das "
                         "PlugIn\n" +
                             dead.pluginPath + "\nlief (Aufruf " + dead.entryPoint + ").\n\n";
        break;
    case RunEnd::Unknown:
        context.logs.ErrorLog("Der letzte Programmlauf endete ohne Rückmeldung, während das "
                              "PlugIn " +
                              dead.pluginPath + " lief (" + callText(dead) +
                              "); das Programm hing oder wurde beendet.");
        caption = UnknownEndCaption;
        question = "Fiskalo wurde beim letzten Mal nicht ordentlich beendet, während das "
                   "PlugIn\n" +
                   dead.pluginPath + "\nlief (" + callText(dead) +
                   "). Das Programm hing oder wurde beendet.\n\n";
        break;
    }
    // The log line above is written even when plug-ins are disabled; only the question is skipped.
    if (context.host.PlugInsDisabled()) {
        return; // nothing loads anyway; the log keeps the news
    }
    offerToSwitchOff(context.messages, context.configFile, caption,
                     question + SwitchOffQuestion + answers, dead.pluginPath);
}

} // namespace

// Dead runs are reported before the switched-off list is read, so a plug-in switched off in answer
// here is already left out of this run's loading.
void prepareForPlugIns(const PluginRecoveryContext& context)
{
    const std::string folder = folderOf(context.configFile);
    for (const DeadPluginCall& dead : collectDeadPluginCalls(folder)) {
        reportDeadRun(context, dead);
    }
    // When disabled, the host gets no list, observers or call markers.
    if (context.host.PlugInsDisabled()) {
        return;
    }
    // Runs before the list is read, so a plug-in switched back on here is already missing from
    // what setSwitchedOff receives.
    for (const std::string& path : switchOnChangedPlugIns(context.configFile)) {
        context.logs.ErrorLog("Das abgeschaltete PlugIn " + path +
                              " wurde seither geändert und wird wieder geladen.");
    }
    context.host.setSwitchedOff(readSwitchedOffPlugIns(context.configFile));
    // The observers capture the objects that context refers to, not context itself, so they stay
    // usable after this function returns for as long as those objects live.
    LogFiles& logs = context.logs;
    context.host.setLoadFailureObserver([&logs](const std::string& path,
                                                const std::string& reason) {
        // A refused folder ends in "/": none of its plug-ins were loaded.
        logs.ErrorLog(
            (path.ends_with('/') ? "PlugIn-Ordner nicht durchsucht: " : "PlugIn nicht geladen: ") +
            path + (reason.empty() ? std::string() : " (" + reason + ")"));
    });
    // Each folder and file is judged by untrustedReason before loading; a refusal reaches the
    // load-failure observer above.
    context.host.setTrustCheck(untrustedReason);
    PluginHost& host = context.host;
    PluginFailures& failures = context.failures;
    // Path and menu caption are read when the exception is reported, and the entry is only queued;
    // the question comes later from askAboutFailedPlugins.
    host.setFailureObserver([&logs, &host, &failures](std::size_t index, const char* entryPoint,
                                                      const std::string& message) {
        const std::string& path = host.plugInPath(index);
        logs.ErrorLog("Ausnahme im PlugIn " + path + " beim Aufruf " + entryPoint + ": " + message +
                      " (das PlugIn wird in diesem Lauf nicht mehr aufgerufen)");
        failures.pending.push_back({path, host.plugInMenuCaption(index), entryPoint, message});
    });
    // Comes last, once the list and every observer are in place.
    markPluginCalls(context.host, folder);
}

void askAboutFailedPlugins(MessageService& messages, const std::string& configFile,
                           PluginFailures& failures)
{
    // Taken first: the question's own loop may run further plug-in calls that fail.
    std::vector<PluginFailures::Failure> pending;
    // Failures reported while a question is open land in the emptied failures.pending and wait for
    // the next call.
    pending.swap(failures.pending);
    for (const PluginFailures::Failure& failure : pending) {
        // A plug-in that failed in two entry points has two pending entries but gets one question.
        // A later run of this function skips it too, because asked is kept.
        if (std::ranges::find(failures.asked, failure.pluginPath) != failures.asked.end()) {
            continue;
        }
        failures.asked.push_back(failure.pluginPath);
        // A caption "Export" gives the text ` "Export"` with its leading space, so the sentence
        // reads "Im PlugIn "Export"". Without a caption, nothing is inserted.
        const std::string named =
            failure.menuCaption.empty() ? std::string() : " \"" + failure.menuCaption + "\"";
        offerToSwitchOff(messages, configFile, FailureCaption,
                         "Im PlugIn" + named + "\n" + failure.pluginPath + "\nist beim Aufruf " +
                             failure.entryPoint + " ein Fehler aufgetreten:\n" +
                             exceptionDisplayText(failure.message) +
                             "\n\nDas PlugIn wird bis zum Programmende nicht mehr aufgerufen; "
                             "das Programm und die übrigen PlugIns arbeiten weiter.\n\n" +
                             SwitchOffQuestion +
                             "\n\n\"Ja\" schaltet es ab dem nächsten Start ab, \"Nein\" "
                             "lädt es beim nächsten Start wieder.",
                         failure.pluginPath);
    }
}

bool askToSwitchOnPlugIn(MessageService& messages, const std::string& configFile,
                         const std::string& path)
{
    const ConfirmAnswer answer = messages.askYesNo(
        "PlugIn einschalten",
        "Das PlugIn\n" + path +
            "\nist abgeschaltet, weil es abgestürzt ist oder einen Fehler gemeldet hat.\n\nSoll "
            "es ab dem nächsten Start wieder geladen werden?");
    // No or any other answer leaves the configuration file untouched.
    if (answer != ConfirmAnswer::Yes) {
        return false;
    }
    // True is returned only after the write succeeded; a failed write is shown as a warning naming
    // the configuration file, and the result is false.
    if (!switchOnPlugIn(configFile, path)) {
        messages.showMessage("Fehler",
                             "Das PlugIn konnte nicht eingeschaltet werden, weil die "
                             "Konfigurationsdatei\n" +
                                 configFile + "\nnicht geschrieben werden kann.",
                             MessageIcon::Warning);
        return false;
    }
    return true;
}
