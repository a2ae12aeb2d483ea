// The checker's report: exports, every call in the program's order, the texts and answers.
#include "plugins/PluginCheck.h"

#include "common/Utf8.h"
#include "platform/DynamicLibrary.h"
#include "platform/ExportedNames.h"
#include "plugins/PluginContract.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginText.h"
#include "plugins/QtPluginMenu.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

constexpr int MaxCloseQuestions = 3;
constexpr std::size_t MaxShownCharacters = 72;

// Closes any modal window a plug-in opens (a message box after a menu click), so the check
// runs without a person; each one is named in the report.
class ModalWatchdog final {
public:
    ModalWatchdog(std::ostream& out, const char* label) : m_out(out), m_label(label)
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                m_out << "    " << m_label << " \"" << dialog->windowTitle().toStdString()
                      << "\"\n";
                dialog->reject();
            }
        });
        m_timer.start();
    }

private:
    std::ostream& m_out;
    const char* m_label;
    QTimer m_timer;
};

} // namespace

const char* PluginChecker::text(const char* german, const char* english) const
{
    return m_german ? german : english;
}

void PluginChecker::problem(const std::string& path, const std::string& reason)
{
    m_out << "  " << text("FEHLER", "ERROR") << ": " << path << ": " << reason << "\n";
    m_ok = false;
}

bool PluginChecker::check(const std::string& path)
{
    m_ok = true;
    m_out << "== " << path << "\n";

    const auto names = ExportedFunctionNames(path);
    if (!names) {
        problem(path, text("keine gemeinsam genutzte ELF-Bibliothek für diesen Rechner",
                           "not an ELF shared object for this machine"));
        return false;
    }
    QTemporaryDir scratch; // kelta.ini for the plug-in to write into, thrown away afterwards
    const std::string config = scratch.filePath(QStringLiteral("kelta.ini")).toStdString();
    DlLibraryLoader loader;
    PluginHost host(&loader);
    struct Written {
        std::string entryPoint;
        std::string buffer;
    };
    std::vector<Written> texts;
    host.SetTextObserver([&texts](const char* entryPoint, std::string_view buffer) {
        texts.push_back({entryPoint, std::string(buffer)});
    });
    if (!host.LoadPlugInFile(path, config)) {
        problem(path, std::string(text("lässt sich nicht laden: ", "does not load: ")) +
                          loader.lastError());
        return false;
    }

    m_out << text("  Einsprungpunkte:\n", "  Entry points:\n");
    std::vector<std::string_view> exported;
    for (const std::string_view entry : EntryPointNames) {
        const bool present = std::ranges::binary_search(*names, std::string(entry));
        if (present) {
            exported.push_back(entry);
        }
        m_out << "    " << entry << ": "
              << (present ? text("exportiert", "exported")
                          : text("fehlt (optional)", "missing (optional)"))
              << "\n";
    }
    for (const MisspeltName& misspelt : MisspeltEntryPoints(*names)) {
        problem(path,
                std::string(text("exportiert \"", "exports \"")) + misspelt.exported +
                    text("\", gemeint ist wohl \"", "\", probably meant \"") +
                    std::string(misspelt.meant) +
                    text("\" (der Name muss genau so lauten)", "\" (the name must match exactly)"));
    }
    const auto exports = [&](std::string_view entry) {
        return std::ranges::find(exported, entry) != exported.end();
    };
    const auto call = [&](std::string_view entry, const std::string& arguments) {
        m_out << "    " << entry << "(" << arguments << ")"
              << (exports(entry)
                      ? ""
                      : text(" - nicht exportiert, übersprungen", " - not exported, skipped"))
              << "\n";
    };

    QMainWindow window; // hidden, as a plug-in built with Qt may use it
    window.setObjectName(QStringLiteral("Form1"));
    QMenu* plugInsMenu = window.menuBar()->addMenu(QStringLiteral("PlugIns"));
    plugInsMenu->setObjectName(QStringLiteral("addin1"));
    plugInsMenu->menuAction()->setVisible(false);
    QtPluginMenu menu(*plugInsMenu, nullptr);
    const ModalWatchdog watchdog(m_out, text("geschlossen:", "closed:"));

    m_out << text("  Aufrufe in der Reihenfolge des Programms:\n",
                  "  Calls in the program's order:\n");
    call("_InformFullVersion", "1");
    host.InformFullVersion(1);
    call("_InformProgrammName", "\"Fiskalo\"");
    host.InformProgrammName("Fiskalo");
    call("_InformProgrammInternalName", "\"KELTA\"");
    host.InformProgrammInternalName("KELTA");
    call("_InformProgrammVersion", "\"2.1\"");
    host.InformProgrammVersion("2.1");
    call("_InformProgrammArt", "1");
    host.InformProgrammArt(1);
    call("_InformPlugInRevision", "1, 2");
    host.InformPlugInRevision(1, 2);
    call("_GetDLLMenu", text("Beschriftung, Hinweis", "caption, hint"));
    host.BuildPlugInMenu(menu);
    call("_DoCreate", text("Fenster, 0, Konfigurationsdatei", "window, 0, configuration file"));
    host.DoCreate(&window, 0);
    call("_DoFirstActivate",
         text("Fenster, 0, Konfigurationsdatei", "window, 0, configuration file"));
    host.DoFirstActivate(&window, 0);
    if (exports("_GetDLLMenu")) {
        call("_DoMenuClick", text("Fenster, Konfigurationsdatei", "window, configuration file"));
        host.PlugInMenuClick(0, &window);
    }
    for (const char* entry : {"_DoIdentName", "_DoIdentVersion", "_DoDesignedFor", "_DoLicence"}) {
        call(entry, text("Puffer mit \"?\"", "buffer holding \"?\""));
    }
    const PluginDescription description = host.DescribePlugIn(0);

    bool consented = false;
    for (int question = 1; question <= MaxCloseQuestions && !consented; ++question) {
        call("_DoCanClose",
             text("Fenster, 0, Konfigurationsdatei", "window, 0, configuration file"));
        consented = host.DoCanClose(&window, 0);
        m_out << "      " << text("Antwort: ", "answer: ")
              << (consented ? text("darf schließen", "may close") : text("verweigert", "refuses"))
              << "\n";
    }
    if (!consented) {
        problem(path,
                text("verweigert das Schließen auch beim dritten Mal: das Programm ließe sich "
                     "nicht beenden",
                     "refuses to close three times in a row: the program could not be closed"));
    }
    call("_DoClose", text("Fenster, 0, Konfigurationsdatei", "window, 0, configuration file"));
    host.DoClose(&window, 0);
    host.FreePlugInMenu(menu);
    m_out << text("    dlclose (entladen)\n", "    dlclose (unloaded)\n");
    host.UnloadPlugIns();

    m_out << text("  Texte:\n", "  Texts:\n");
    bool caption = true;
    for (const Written& written : texts) {
        std::string label = written.entryPoint;
        if (label == "_GetDLLMenu") {
            label += caption ? text(" Beschriftung", " caption") : text(" Hinweis", " hint");
            caption = !caption;
        }
        std::string shown = PluginText(written.buffer);
        if (CharacterCount(shown) > MaxShownCharacters) {
            shown = std::string(CutToCharacters(shown, MaxShownCharacters)) + "...";
        }
        m_out << "    " << label << ": \"" << shown << "\"\n";
        if (written.buffer.find('\0') == std::string::npos) {
            problem(path, written.entryPoint +
                              text(" füllt den ganzen Puffer ohne abschließendes NUL (höchstens ",
                                   " fills the whole buffer without a terminating NUL (at most ") +
                              std::to_string(written.buffer.size() - 1) +
                              text(" Bytes und ein NUL)", " bytes and a NUL)"));
        }
    }
    m_out << "    " << text("Über-Dialog: ", "about box: ")
          << (description.hasAbout ? text("ja (_DoShowAbout)", "yes (_DoShowAbout)")
                                   : text("nein", "no"))
          << "\n";
    m_out << "  " << (m_ok ? text("in Ordnung", "OK") : text("nicht in Ordnung", "not OK")) << "\n";
    return m_ok;
}
