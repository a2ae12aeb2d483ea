// The calls of the plug-in checker, in the program's order, with their texts and answers.
#include "plugins/PluginCallRun.h"

#include "common/ErrorTexts.h"
#include "platform/DynamicLibrary.h"
#include "platform/ExportedNames.h"
#include "platform/LoadedObjects.h"
#include "plugins/CheckChannel.h"
#include "plugins/HostProfile.h"
#include "plugins/PluginContract.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginText.h"
#include "plugins/QtPluginMenu.h"
#include "text/Utf8.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <vector>

namespace {

// askToClose asks _DoCanClose up to this many times in a row and stops at the first consent; three
// refusals with no modal question shown count as a problem.
constexpr int MaxCloseQuestions = 3;
// reportTexts cuts each shown text to this many UTF-8 characters and adds "...", so a
// 100-character caption shows as its first 72 characters followed by "...".
constexpr std::size_t MaxShownCharacters = 72;

// An exception that left a plug-in's call; the run ends with it.
struct EscapedException {
    // The call or phase in progress when the exception left, taken from m_currentCall or from the
    // host's failure observer, so it may also name a settling phase.
    std::string entryPoint;
    // The exception's message; empty when it was no std::exception or when the host reported only
    // its unknown-failure text.
    std::string what;
};

class ModalWatchdog;

// Holds one check's state; run() drives everything else, and m_ok starts true and is cleared only
// by problem().
class Run final {
public:
    Run(const std::string& path, bool german, CheckChannel& channel, std::string configFile,
        std::chrono::milliseconds settle)
        : m_path(path), m_configFile(std::move(configFile)), m_german(german), m_channel(channel),
          m_settle(settle)
    {}

    // Returns 1 at once when loading fails or an exception escapes; otherwise 0 only if no problem
    // was sent during the whole run.
    int run();

private:
    const char* text(const char* german, const char* english) const
    {
        return m_german ? german : english;
    }
    void line(const std::string& text) { m_channel.send(CheckEvent::Line, text); }
    // Besides reporting, marks the run failed, so run() returns 1 even after making every call.
    void problem(const std::string& reason)
    {
        m_channel.send(CheckEvent::Problem, reason);
        m_ok = false;
    }
    void warning(const std::string& reason) { m_channel.send(CheckEvent::Warning, reason); }
    void announce(std::string_view entry, const std::string& arguments);
    std::string arguments(const HostCall& call) const;
    void askToClose(PluginHost& host, QMainWindow& window, const ModalWatchdog& watchdog,
                    const HostCall& call);
    // Runs one host operation; an exception that left the plug-in ends the run, whether the
    // host passed it on or kept it (then the program would call the plug-in no more).
    template <typename Operation> void guarded(Operation operation);
    // Lets the event loop run after a call that may have started the plug-in's own work.
    void settle(std::string_view entryPoint);
    // Whether the plug-in file exports entry; m_exported is filled at the start of run(), so
    // before that every entry reads as not exported.
    bool exports(std::string_view entry) const;
    void checkQt(const std::vector<std::string>& before);
    void checkLoadError(const std::string& error);
    void reportLeftovers(const std::set<QWidget*>& before);
    void reportTexts();

    std::string m_path;
    std::string m_configFile;
    bool m_german;
    CheckChannel& m_channel;
    std::chrono::milliseconds m_settle;
    bool m_ok = true;
    // Set by the host's call observer and by each phase; guarded labels an escaped exception with
    // it.
    std::string m_currentCall;
    // Set by the host's failure observer when the host caught a plug-in's exception itself;
    // guarded rethrows it once the operation returns.
    std::optional<EscapedException> m_contained;
    // The loader the host loads with; its lastError is the text reported when loading fails.
    DlLibraryLoader m_loader;
    // One buffer a plug-in wrote, copied whole, including any bytes after its first NUL, so
    // reportTexts can look for a terminator.
    struct Written {
        std::string entryPoint;
        std::string buffer;
    };
    std::vector<Written> m_texts;
    // The names from EntryPointNames found in the file's export table, in EntryPointNames' order.
    std::vector<std::string_view> m_exported;
};

// Closes any modal window a plug-in opens (a message box after a menu click, its about
// box), so the check runs without a person; each one is named in the report.
class ModalWatchdog final {
public:
    // Polls every 50 ms. A modal dialog's exec runs a nested event loop, so the timer fires while
    // the plug-in's call is still blocked in it. Only QDialog-based modal widgets are closed and
    // counted.
    ModalWatchdog(CheckChannel& channel, const char* label) : m_channel(channel), m_label(label)
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                m_channel.send(CheckEvent::Line, "      " + std::string(m_label) + " \"" +
                                                     dialog->windowTitle().toStdString() + "\"");
                // Rejecting ends the dialog's exec as if the user had cancelled, so the plug-in's
                // call returns and the run goes on.
                dialog->reject();
                ++m_closed;
            }
        });
        m_timer.start();
    }

    // How many modal windows it has closed so far.
    int closed() const { return m_closed; }

private:
    CheckChannel& m_channel;
    const char* m_label;
    QTimer m_timer;
    // askToClose compares this before and after a call to tell whether that call showed a
    // question.
    int m_closed = 0;
};

// The part after the last '/', or the whole path when there is none: "/usr/lib/libQt5Core.so.5"
// gives "libQt5Core.so.5".
std::string baseNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// Only reports the call and whether the entry is exported; the call itself is made by the caller.
void Run::announce(std::string_view entry, const std::string& arguments)
{
    line("    " + std::string(entry) + "(" + arguments + ")" +
         (exports(entry) ? ""
                         : text(" - nicht exportiert, übersprungen", " - not exported, skipped")));
}

// Describes the call's arguments in the report's language; for Values the text comes from
// informValues, and the empty result is reached only for a value outside the listed cases.
std::string Run::arguments(const HostCall& call) const
{
    switch (call.arguments) {
    case CallArguments::Values:
        return informValues(call.entryPoint);
    case CallArguments::MenuBuffers:
        return text("Beschriftung, Hinweis", "caption, hint");
    case CallArguments::WindowAndConfig:
        return text("Fenster, 0, Konfigurationsdatei", "window, 0, configuration file");
    case CallArguments::WindowConfig:
        return text("Fenster, Konfigurationsdatei", "window, configuration file");
    case CallArguments::InfoBuffer:
        return text("Puffer mit \"", "buffer holding \"") + std::string(NoInformation) + "\"";
    case CallArguments::Config:
        return text("Konfigurationsdatei", "configuration file");
    }
    return {};
}

void Run::askToClose(PluginHost& host, QMainWindow& window, const ModalWatchdog& watchdog,
                     const HostCall& call)
{
    bool consented = false;
    bool asked = false; // a modal question, closed like any modal window
    // Example: refuses, refuses, consents gives three announced calls and no problem; a consent on
    // the first call ends the loop after one.
    for (int question = 1; question <= MaxCloseQuestions && !consented; ++question) {
        announce(call.entryPoint, arguments(call));
        const int closedBefore = watchdog.closed();
        guarded([&] { consented = host.DoCanClose(&window, 0); });
        // Stays true once any of the calls showed a modal window that the watchdog closed.
        asked = asked || watchdog.closed() > closedBefore;
        line(std::string("      ") + text("Antwort: ", "answer: ") +
             (consented ? text("darf schließen", "may close") : text("verweigert", "refuses")));
    }
    // A question turns the outcome into a warning even if every call refused, since each refusal
    // answered the closed question.
    if (asked) {
        // Asking the user ("Notizen speichern?") is allowed; the refusal followed the
        // answer the checker gave by closing the question.
        warning(text("fragt beim Schließen nach (ein modales Fenster in _DoCanClose); die "
                     "Prüfung hat es jedes Mal geschlossen",
                     "asks when the window closes (a modal window in _DoCanClose); the "
                     "check closed it each time"));
    } else if (!consented) {
        // Reached only after MaxCloseQuestions refusals without any question.
        problem(text("verweigert das Schließen auch beim dritten Mal: das Programm ließe "
                     "sich nicht beenden",
                     "refuses to close three times in a row: the program could not be "
                     "closed"));
    }
}

bool Run::exports(std::string_view entry) const
{
    return std::ranges::find(m_exported, entry) != m_exported.end();
}

// Turns any exception leaving the operation into an EscapedException named after m_currentCall,
// keeping a std::exception's message. A failure the host caught is thrown only after the operation
// returns. Both end the run in run()'s catch.
template <typename Operation> void Run::guarded(Operation operation)
{
    try {
        operation();
    } catch (const std::exception& failure) {
        throw EscapedException{m_currentCall, failure.what()};
    } catch (...) {
        throw EscapedException{m_currentCall, {}};
    }
    if (m_contained) {
        throw EscapedException(*m_contained);
    }
}

// Skipped when settle is zero or less or the entry is not exported. The settle time runs in its
// own phase (SettlingPhase plus the entry name), so a crash, hang or exception from the plug-in's
// timers or threads is told apart from the call itself.
void Run::settle(std::string_view entryPoint)
{
    if (m_settle.count() <= 0 || !exports(entryPoint)) {
        return;
    }
    const std::string phase = std::string(SettlingPhase) + std::string(entryPoint);
    m_currentCall = phase;
    m_channel.send(CheckEvent::Begin, phase);
    QEventLoop loop;
    // The loop is the timer's context, so quit reaches only this nested loop, after m_settle.
    QTimer::singleShot(m_settle, &loop, &QEventLoop::quit);
    loop.exec();
    m_channel.send(CheckEvent::End, phase);
}

// Adds a more precise problem only when the loader's text matches; the plain load failure is
// already reported by run(). Example: "version `Qt_6.9' not found" captures "6.9" as the version
// the plug-in asks for.
void Run::checkLoadError(const std::string& error)
{
    // A plug-in built against a newer Qt asks for a symbol version this Qt lacks.
    static const std::regex newerQt(R"(version `Qt_(\d+(\.\d+)?)' not found)");
    std::smatch match;
    if (std::regex_search(error, match, newerQt)) {
        problem(std::string(text("wurde mit Qt ", "was built against Qt ")) + match[1].str() +
                text(" gebaut, das Programm verwendet Qt ", ", the program uses Qt ") + qVersion() +
                text(": mit dessen Qt bauen", ": build it against that Qt"));
    }
}

// Only objects that appeared while loading the plug-in are judged, so the program's own Qt
// libraries in before are skipped. A new libQt5 or libQt4 object means another major version, and
// a new libQt6 object means a second copy.
void Run::checkQt(const std::vector<std::string>& before)
{
    // The window argument is the program's QMainWindow only for the program's own Qt: a
    // second Qt in one process breaks as soon as a widget of one meets the other.
    for (const std::string& object : loadedObjectPaths()) {
        if (std::ranges::find(before, object) != before.end()) {
            continue;
        }
        const std::string name = baseNameOf(object);
        if (name.starts_with("libQt5") || name.starts_with("libQt4")) {
            problem(std::string(text("lädt ", "loads ")) + object +
                    text(": das Programm verwendet Qt ", ": the program uses Qt ") + qVersion() +
                    text("; ein PlugIn mit Qt muss mit genau diesem Qt gebaut sein",
                         "; a plug-in that uses Qt must be built against that very Qt"));
        } else if (name.starts_with("libQt6")) {
            problem(std::string(text("lädt eine zweite Qt-Bibliothek ",
                                     "loads a second copy of a Qt library ")) +
                    object +
                    text(": ein PlugIn mit Qt muss das Qt des Programms verwenden (Qt ",
                         ": a plug-in that uses Qt must use the program's Qt (Qt ") +
                    qVersion() + ")");
        }
    }
}

// Widgets that existed before the plug-in loaded, including the hidden window and menu, are never
// reported.
void Run::reportLeftovers(const std::set<QWidget*>& before)
{
    // Widgets deleted with deleteLater() in _DoClose are gone after the posted deletes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // QPointer, because deleting one leftover may destroy another in its destructor; that one then
    // reads as null and is skipped.
    std::vector<QPointer<QWidget>> leftovers;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (before.contains(widget)) {
            continue;
        }
        QWidget* parent = widget->parentWidget();
        // A new widget whose parent is also new is left out, since it goes with that parent when
        // the parent is deleted.
        if (parent == nullptr || before.contains(parent)) {
            leftovers.emplace_back(widget); // the outermost of what the plug-in made
        }
    }
    for (const QPointer<QWidget>& widget : leftovers) {
        if (widget.isNull()) {
            continue;
        }
        const QString title =
            !widget->windowTitle().isEmpty() ? widget->windowTitle() : widget->objectName();
        problem(std::string(text("ein Fenster des PlugIns lebt nach _DoClose weiter (",
                                 "a window of the plug-in is still alive after _DoClose (")) +
                widget->metaObject()->className() +
                (title.isEmpty() ? std::string() : " \"" + title.toStdString() + "\"") +
                text("): in _DoClose löschen, sonst stürzt das Programm nach dem Entladen ab",
                     "): delete it in _DoClose, or the program crashes after unloading"));
        delete widget.data(); // while its code is still loaded
    }
}

// The texts are sent after unloading; they were copied when written, so no memory of the plug-in
// is read here.
void Run::reportTexts()
{
    line(text("  Texte:", "  Texts:"));
    // _GetDLLMenu writes two buffers per call, caption then hint, so its entries are labelled
    // alternately: caption, hint, caption, hint.
    bool caption = true;
    for (const Written& written : m_texts) {
        std::string label = written.entryPoint;
        if (label == "_GetDLLMenu") {
            label += caption ? text(" Beschriftung", " caption") : text(" Hinweis", " hint");
            caption = !caption;
        }
        std::string shown = pluginText(written.buffer);
        if (utf8CharacterCount(shown) > MaxShownCharacters) {
            shown = std::string(cutToCharacters(shown, MaxShownCharacters)) + "...";
        }
        line("    " + label + ": \"" + shown + "\"");
        // No NUL anywhere means the plug-in wrote up to the buffer's end. The limit given is one
        // less than the size, so a 256-byte buffer allows 255 bytes and a NUL.
        if (written.buffer.find('\0') == std::string::npos) {
            problem(written.entryPoint +
                    text(" füllt den ganzen Puffer ohne abschließendes NUL (höchstens ",
                         " fills the whole buffer without a terminating NUL (at most ") +
                    std::to_string(written.buffer.size() - 1) +
                    text(" Bytes und ein NUL)", " bytes and a NUL)"));
        }
    }
}

int Run::run()
{
    // When the file's exports cannot be read, m_exported stays empty and every call is announced
    // as not exported. binary_search needs the names sorted.
    if (const auto names = exportedFunctionNames(m_path)) {
        for (const std::string_view entry : EntryPointNames) {
            if (std::ranges::binary_search(*names, std::string(entry))) {
                m_exported.push_back(entry);
            }
        }
    }
    const std::string& config = m_configFile;
    PluginHost host(&m_loader);
    host.setTextObserver([this](const char* entryPoint, std::string_view buffer) {
        m_texts.push_back({entryPoint, std::string(buffer)});
    });
    // The host caught the exception itself. UnknownFailureText becomes empty so the report matches
    // a caught non-std exception.
    host.setFailureObserver([this](std::size_t, const char* entryPoint, const std::string& what) {
        m_contained = EscapedException{entryPoint, what == UnknownFailureText ? "" : what};
    });
    // Begin and End around each host call let the parent time it and name it when the child
    // crashes or hangs.
    host.setCallObserver([this](std::size_t, const char* entryPoint, bool starting) {
        if (starting) {
            m_currentCall = entryPoint;
            m_channel.send(CheckEvent::Begin, entryPoint);
        } else {
            m_channel.send(CheckEvent::End, entryPoint);
        }
    });

    // Hidden, as a plug-in built with Qt may use it.
    auto mainWindow = std::make_unique<QMainWindow>();
    QMainWindow& window = *mainWindow;
    window.setObjectName(QStringLiteral("Form1"));
    QMenu* plugInsMenu = window.menuBar()->addMenu(QStringLiteral("PlugIns"));
    plugInsMenu->setObjectName(QStringLiteral("addin1"));
    // The menu's action is hidden, so the entries a plug-in adds through QtPluginMenu stay out of
    // sight.
    plugInsMenu->menuAction()->setVisible(false);
    auto pluginMenu = std::make_unique<QtPluginMenu>(*plugInsMenu, nullptr);
    QtPluginMenu& menu = *pluginMenu;
    // Taken after the window and menu exist, so only widgets made later can count as leftovers.
    std::set<QWidget*> widgetsBefore;
    for (QWidget* widget : QApplication::allWidgets()) {
        widgetsBefore.insert(widget);
    }

    // Taken before loading, so checkQt sees exactly what loading the plug-in added.
    const std::vector<std::string> objectsBefore = loadedObjectPaths();
    // A crash inside the library's constructors is named by this phase; loading is not guarded.
    m_currentCall = LoadingPhase;
    m_channel.send(CheckEvent::Begin, LoadingPhase);
    const bool loaded = host.loadPlugInFile(m_path, config);
    m_channel.send(CheckEvent::End, LoadingPhase);
    // No call is made and the Qt check is skipped; checkLoadError only refines the reason.
    if (!loaded) {
        problem(std::string(text("lässt sich nicht laden: ", "does not load: ")) +
                m_loader.lastError());
        checkLoadError(m_loader.lastError());
        return 1;
    }
    checkQt(objectsBefore);

    // Lives until run() returns, so modal windows are closed during every call, every settle,
    // unloading and the clean-up after it.
    const ModalWatchdog watchdog(m_channel, text("geschlossen:", "closed:"));
    try {
        line(
            text("  Aufrufe in der Reihenfolge des Programms:", "  Calls in the program's order:"));
        const CallScene scene{host, &menu, &window};
        // HostCalls lists the calls in the program's order. Calls the program makes directly go
        // through makeCall, and the others are started through the host's own operations, as the
        // program starts them.
        for (const HostCall& call : HostCalls) {
            if (!call.madeByCaller) {
                announce(call.entryPoint, arguments(call));
                guarded([&] { makeCall(call.entryPoint, scene); });
                if (call.entryPoint == "_DoCreate" || call.entryPoint == "_DoFirstActivate") {
                    settle(call.entryPoint);
                }
            } else if (call.entryPoint == "_DoMenuClick") {
                // Without an exported _GetDLLMenu there is no menu entry to click, so the call is
                // neither announced nor made; index 0 is the first entry.
                if (exports("_GetDLLMenu")) {
                    announce(call.entryPoint, arguments(call));
                    guarded([&] { host.PlugInMenuClick(0, &window); });
                    settle(call.entryPoint);
                }
            } else if (call.arguments == CallArguments::InfoBuffer) {
                // One dialog row asks all four; they are made together after the last.
                announce(call.entryPoint, arguments(call));
                // Each of the four is announced, but describePlugIn is made once, when _DoLicence
                // comes.
                if (call.entryPoint == "_DoLicence") {
                    guarded([&] { host.describePlugIn(0); });
                }
            } else if (call.entryPoint == "_DoShowAbout") {
                announce(call.entryPoint, arguments(call));
                guarded([&] { host.showAbout(0); });
            } else if (call.entryPoint == "_DoCanClose") {
                askToClose(host, window, watchdog, call);
            }
        }
    } catch (const EscapedException& escaped) {
        m_channel.send(CheckEvent::Exception, escaped.entryPoint, escaped.what);
        return 1;
    }
    // Freed before the leftover check, so the menu's entries are gone when new widgets are looked
    // for.
    host.FreePlugInMenu(menu);
    reportLeftovers(widgetsBefore);
    line(text("    dlclose (entladen)", "    dlclose (unloaded)"));
    m_currentCall = UnloadingPhase;
    m_channel.send(CheckEvent::Begin, UnloadingPhase);
    host.UnloadPlugIns();
    m_channel.send(CheckEvent::End, UnloadingPhase);
    // What the program does next: its events, then its windows go away.
    m_channel.send(CheckEvent::Begin, AfterUnloadingPhase);
    // Events the plug-in posted and pending deferred deletes run after unloading, then the menu
    // and window are destroyed. A crash in any of these is named as happening after unloading.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pluginMenu.reset();
    mainWindow.reset();
    m_channel.send(CheckEvent::End, AfterUnloadingPhase);

    reportTexts();
    return m_ok ? 0 : 1;
}

// Builds one Run per file and returns its result: 0 when no problem was reported, 1 otherwise.
int runPluginCalls(const std::string& path, bool german, CheckChannel& channel,
                   const std::string& configFile, std::chrono::milliseconds settle)
{
    Run run(path, german, channel, configFile, settle);
    return run.run();
}
