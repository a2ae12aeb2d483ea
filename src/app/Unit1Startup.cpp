// FormCreate: the start-up sequence of the main window, one short step after another.
#include "app/Unit1.h"
#include "app/WindowPlacement.h"
#include "colour/ColourText.h"
#include "common/Common.h"
#include "config/ConfigKeys.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"
#include "platform/MessageService.h"
#include "platform/ProgramLocation.h"
#include "text/Ascii.h"
#include "ui/Guard.h"
#include "ui/TApplication.h"

#include <QColor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cctype>

namespace Keys = ConfigKeys;

namespace {

// Help-context ID that assignHelpContext gives the main window.
constexpr int MainWindowHelpContext = 40;

// Shown by checkCommonControls only when the library is outdated and the warning is still wanted;
// the user's answer comes back as a ConfirmAnswer.
const std::string CommonControlsWarning =
    "Auf Ihrem Computer ist eine veraltete Version der Datei COMCTL32.DLL installiert. Dies "
    "kann zu Anzeigefehlern und Abstürzen führen. Möchten Sie trotzdem fortfahren "
    "(\"Ignorieren\" bewirkt, daß beim nächsten Start diese Meldung nicht erneut angezeigt "
    "wird)?\n\nÜbrigens: Eine aktuelle Version der Datei wird mit dem jeweils neuesten "
    "Internet Explorer der Firma Microsoft installiert. Außerdem werden getrennt hiervon "
    "Updates bereitgestellt. Und viele größere Software-Produkte bringen das Update ebenfalls "
    "mit.";

// Gives the word that turns the start log's "vorhanden" into "nicht vorhanden" when no file exists
// at path.
std::string presence(const std::string& path)
{
    return isExistingFile(path) ? "" : "nicht ";
}

} // namespace

// The order matters: the log switch is read before the steps that write to the start log,
// determinePaths gives m_store its file before checkCommonControls asks it whether to warn, and
// m_versionText exists before writeSessionData records it. When checkCommonControls returns false,
// every later step is skipped and m_terminationRequested stays set, which main reads to end
// without showing the window.
void TForm1::FormCreate()
{
    buildVersionText();
    installErrorHandler();
    detectLogSwitch();
    assignHelpContext();
    determinePaths();
    if (!checkCommonControls()) {
        return;
    }
    checkHelpFile();
    writeSessionData();
    loadWindowPosition();
    loadSettings();
    loadPlugIns();
    startLog("Startphase abgeschlossen.\r\n");
}

void TForm1::buildVersionText()
{
    m_versionText = composeVersionText(m_version);
    setWindowTitle(QString::fromStdString("Fiskalo " + m_versionText));
}

void TForm1::installErrorHandler()
{
    // Without an application object no handler is installed; otherwise the exceptions it reports
    // go to AppException.
    if (TApplication* application = TApplication::instance()) {
        application->setOnException(
            [this](const SenderIdentity& sender, const std::exception& failure) {
                AppException(sender, failure);
            });
    }
}

void TForm1::detectLogSwitch()
{
    // Logging is on when any argument equals /log in any ASCII case, so /LOG and /Log count too.
    m_logEnabled = std::ranges::any_of(m_services.arguments, [](const std::string& argument) {
        return equalsIgnoringAsciiCase(argument, "/log");
    });
}

void TForm1::assignHelpContext()
{
    startLog("Weise Hilfe-ID zu... ", true);
    m_helpContext = MainWindowHelpContext;
    startLog("ok\r\n");
}

void TForm1::determinePaths()
{
    startLog("Bestimme Pfadnamen...\r\n", true);
    // The folder of the running program, not of argument 0, so a start through PATH works.
    m_paths.ProgramFolder = m_services.programFolder;
    startLog("Programmverzeichnis ist: " + withoutControlCharacters(m_paths.ProgramFolder) +
             "\r\n");
    // An installed program keeps its settings in the user's own folder (see DataFolder.h).
    const std::string& dataFolder =
        m_services.dataFolder.empty() ? m_paths.ProgramFolder : m_services.dataFolder;
    // The data folder gets its own log line only when it differs from the program folder.
    if (dataFolder != m_paths.ProgramFolder) {
        startLog("Datenverzeichnis ist: " + withoutControlCharacters(dataFolder) + "\r\n");
    }
    // Without a known folder nothing is taken from the current one.
    m_paths.HelpFile = m_paths.ProgramFolder.empty() ? "" : m_paths.ProgramFolder + "kelta.chm";
    startLog("-> Hilfedatei: " + withoutControlCharacters(m_paths.HelpFile) + " (" +
             presence(m_paths.HelpFile) + "vorhanden)\r\n");
    // A data folder of another user is not used at all: no settings are read or written.
    const std::string& refusal =
        m_services.logs != nullptr ? m_services.logs->dataFolderRefusal() : std::string();
    // The settings file name stays empty when no data folder is known or the data folder was
    // refused, and the store is given that empty name as well.
    m_paths.ConfigFile = dataFolder.empty() || !refusal.empty() ? "" : dataFolder + "kelta.ini";
    // The refusal is logged and shown only when a message service exists; without one it still
    // leaves ConfigFile empty.
    if (!refusal.empty() && m_services.messages != nullptr) {
        startLog("-> " + withoutControlCharacters(refusal) + "\r\n");
        m_services.messages->showMessage("Fehler", refusal, MessageIcon::Warning);
    }
    m_store.setFile(m_paths.ConfigFile);
    startLog("-> Konfigurationsdatei: " + withoutControlCharacters(m_paths.ConfigFile) + " (" +
             presence(m_paths.ConfigFile) + "vorhanden)\r\n");
    startLog("ok\r\n");
}

bool TForm1::checkCommonControls()
{
    startLog("Prüfe COMCTL32.DLL-Version... ", true);
    // Read from the store, so this depends on determinePaths having set the store's file first.
    const bool warn = m_store.commonControlsWarningWanted();
    const LibraryVersion version =
        m_services.commonControlsVersion ? m_services.commonControlsVersion() : LibraryVersion{};
    startLog("Version " + std::to_string(version.major) + "." + std::to_string(version.minor) +
             "... ");
    // Anything below 4.72 counts as outdated: 4.71 and 3.99 are, while 4.72 and 5.0 are not.
    const bool outdated = version.major < 4 || (version.major == 4 && version.minor < 72);
    if (outdated) {
        startLog(warn ? "NICHT OK!!!\r\nBenutzerhinweis erfolgt... "
                      : "NICHT OK!!!\r\nBenutzerhinweis ist abgeschaltet... ");
    }
    if (outdated && warn) {
        // Ignore continues and stops the warning on later starts, No logs the abort and asks for
        // termination, and Yes or a closed box simply continue.
        switch (m_services.messages->confirm("Bestätigen", CommonControlsWarning)) {
        case ConfirmAnswer::Ignore:
            m_store.switchOffCommonControlsWarning();
            break;
        case ConfirmAnswer::No:
            startLog("Programm abgebrochen\r\n");
            m_terminationRequested = true;
            return false;
        case ConfirmAnswer::Yes:
        case ConfirmAnswer::Closed:
            break;
        }
    }
    startLog("ok\r\n");
    return true;
}

void TForm1::checkHelpFile()
{
    startLog("Überprüfe Hilfedatei... ", true);
    // A missing help file is not fatal: it is logged as an error and reported to the user, and
    // start-up goes on.
    if (isExistingFile(m_paths.HelpFile)) {
        startLog("ok\r\n");
        return;
    }
    m_services.logs->ErrorLog("Hilfedatei nicht gefunden. Pfad: " + m_paths.HelpFile);
    m_services.messages->showMessage(
        "Fehler",
        "Die Hilfedatei wurde nicht gefunden.\r\nGesucht wurde in:\r\n" + m_paths.HelpFile +
            "\r\n\r\nSie können das Programm auch ohne diese Komponente verwenden, allerdings "
            "stehen Ihnen dann keine Hilfetexte zur Verfügung.",
        MessageIcon::Warning);
    startLog("FEHLER: Hilfedatei nicht gefunden!\r\n");
}

void TForm1::writeSessionData()
{
    startLog("Schreibe Sitzungsdaten...\r\n", true);
    // The store records the version text, the local time and the regional settings of this start.
    m_store.writeSessionData(m_versionText, m_services.clock->localNow(), m_services.regional);
    startLog("Version: " + m_versionText + "\r\n");
    startLog("Name: Fiskalo\r\n");
    startLog("ok\r\n");
}

void TForm1::loadWindowPosition()
{
    startLog("Lade und setze Fenstereinstellungen... ", true);
    const StoredPosition stored = m_store.windowPosition();
    startLog(std::to_string(stored.x) + " ");
    // -1 marks a coordinate with nothing stored; each coordinate is applied on its own, so a
    // stored (-1, 300) keeps the current x and moves only y.
    if (stored.x != -1) {
        move(stored.x, pos().y());
    }
    startLog(std::to_string(stored.y) + " ");
    if (stored.y != -1) {
        move(pos().x(), stored.y);
    }
    // Only a position taken from the store is checked against the screens.
    if (stored.x != -1 || stored.y != -1) {
        // A window whose title bar lies off every screen could not be reached at all.
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens()) {
            screens.append(screen->geometry());
        }
        move(reachablePosition(pos(), width(), screens));
    }
    // Taken after any mending, so it holds the position the window really starts at.
    m_startPosition = pos();
    startLog("ok\r\n");
}

void TForm1::loadSettings()
{
    startLog("Lade Einstellungen... ", true);
    // The store reads the settings into m_settings using the regional decimal separator and calls
    // back once for each row read, so each value takes effect as it arrives, and flagged rows add
    // a progress dot to the start log.
    m_store.readAtStart(m_settings, m_services.regional.decimalSeparator,
                        [this](const SettingsTable::Row& row) {
                            applyReadSetting(row.key);
                            if (row.dotInStartLog) {
                                startLog(".");
                            }
                        });
    startLog("ok\r\n");
}

void TForm1::applyReadSetting(std::string_view key)
{
    // Only the keys handled here change the window; any other key is read into m_settings alone.
    if (key == Keys::Dezimaltrennzeichen) {
        applyValidChars();
    } else if (key == Keys::HighlightChanges) {
        bool highlighted = false;
        // highlighted becomes true only if applyHighlighting runs to its end inside runGuarded; a
        // colour text that cannot be used leaves it false.
        runGuarded(this, [this, &highlighted] {
            applyHighlighting();
            highlighted = true;
        });
        if (!highlighted) {
            // Reported above; one unreadable value must not leave the run at 0 % and the
            // later settings off. The file keeps its text unless the user picks another colour.
            m_settings.HighlightChanges = std::string(Keys::DefaultHighlightChanges);
            // The store is told which value stands in for the unusable one, and the second
            // applyHighlighting then uses the default.
            m_store.noteSubstitute(key, m_settings.HighlightChanges);
            applyHighlighting();
        }
    } else if (key == Keys::VAT) {
        AdvEdit1->setText(QString::fromStdString(m_store.startRate()));
    } else if (key == Keys::Foreground) {
        applyStayOnTop();
    } else if (key == Keys::ThousandsSeparators && m_settings.ThousandsSeparators) {
        applyValidChars();
    }
}

void TForm1::applyHighlighting()
{
    const std::array<TAdvEdit*, 3> fields = {AdvEditBtn1, AdvEditBtn2, AdvEdit1};
    // With HighlightNone all three fields stop showing changes and no colour text is read.
    if (m_settings.HighlightChanges == Keys::HighlightNone) {
        for (TAdvEdit* field : fields) {
            field->setShowModified(false);
        }
        return;
    }
    for (TAdvEdit* field : fields) {
        // The setting's text is turned into a colour, with system colours resolved through
        // m_services.systemColours, and becomes each field's colour for modified text.
        const Rgb colour =
            resolveColour(colourFromText(m_settings.HighlightChanges), *m_services.systemColours);
        field->setModifiedColor(QColor(colour.red, colour.green, colour.blue));
        field->setShowModified(true);
    }
}
