// FormCreate: the start-up sequence of the main window, one short step after another.
#include "app/TApplication.h"
#include "app/Unit1.h"
#include "app/WindowPlacement.h"
#include "common/Common.h"
#include "config/ColourText.h"
#include "config/ConfigKeys.h"
#include "config/ProfileFile.h"
#include "config/StoredSettings.h"
#include "controls/TAdvEdit.h"
#include "controls/TAdvEditBtn.h"
#include "platform/MessageService.h"
#include "platform/ProgramLocation.h"

#include <QColor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cctype>

namespace Keys = ConfigKeys;

namespace {

constexpr int MainWindowHelpContext = 40;

const std::string CommonControlsWarning =
    "Auf Ihrem Computer ist eine veraltete Version der Datei COMCTL32.DLL installiert. Dies "
    "kann zu Anzeigefehlern und Abstürzen führen. Möchten Sie trotzdem fortfahren "
    "(\"Ignorieren\" bewirkt, daß beim nächsten Start diese Meldung nicht erneut angezeigt "
    "wird)?\n\nÜbrigens: Eine aktuelle Version der Datei wird mit dem jeweils neuesten "
    "Internet Explorer der Firma Microsoft installiert. Außerdem werden getrennt hiervon "
    "Updates bereitgestellt. Und viele größere Software-Produkte bringen das Update ebenfalls "
    "mit.";

bool EqualsIgnoringCase(std::string_view left, std::string_view right)
{
    return std::ranges::equal(left, right, [](unsigned char a, unsigned char b) {
        return std::tolower(a) == std::tolower(b);
    });
}

std::string Presence(const std::string& path)
{
    return FileExists(path) ? "" : "nicht ";
}

} // namespace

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
    m_versionText = BuildVersionText(m_version);
    setWindowTitle(QString::fromStdString("Fiskalo " + m_versionText));
}

void TForm1::installErrorHandler()
{
    if (TApplication* application = TApplication::instance()) {
        application->setOnException(
            [this](const SenderIdentity& sender, const std::exception& failure) {
                AppException(sender, failure);
            });
    }
}

void TForm1::detectLogSwitch()
{
    m_logEnabled = std::ranges::any_of(m_services.arguments, [](const std::string& argument) {
        return EqualsIgnoringCase(argument, "/log");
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
    startLog("Programmverzeichnis ist: " + m_paths.ProgramFolder + "\r\n");
    // An installed program keeps its settings in the user's own folder (see DataFolder.h).
    const std::string& dataFolder =
        m_services.dataFolder.empty() ? m_paths.ProgramFolder : m_services.dataFolder;
    if (dataFolder != m_paths.ProgramFolder) {
        startLog("Datenverzeichnis ist: " + dataFolder + "\r\n");
    }
    // Without a known folder nothing is taken from the current one.
    m_paths.HelpFile = m_paths.ProgramFolder.empty() ? "" : m_paths.ProgramFolder + "kelta.chm";
    startLog("-> Hilfedatei: " + m_paths.HelpFile + " (" + Presence(m_paths.HelpFile) +
             "vorhanden)\r\n");
    m_paths.ConfigFile = dataFolder.empty() ? "" : dataFolder + "kelta.ini";
    startLog("-> Konfigurationsdatei: " + m_paths.ConfigFile + " (" + Presence(m_paths.ConfigFile) +
             "vorhanden)\r\n");
    startLog("ok\r\n");
}

bool TForm1::checkCommonControls()
{
    startLog("Prüfe COMCTL32.DLL-Version... ", true);
    const int warn = ReadProfileInt(m_paths.ConfigFile, Keys::Einstellungen, Keys::ComCtlWarning,
                                    Keys::DefaultComCtlWarning);
    const LibraryVersion version =
        m_services.commonControlsVersion ? m_services.commonControlsVersion() : LibraryVersion{};
    startLog("Version " + std::to_string(version.major) + "." + std::to_string(version.minor) +
             "... ");
    const bool outdated = version.major < 4 || (version.major == 4 && version.minor < 72);
    if (outdated) {
        startLog(warn == 1 ? "NICHT OK!!!\r\nBenutzerhinweis erfolgt... "
                           : "NICHT OK!!!\r\nBenutzerhinweis ist abgeschaltet... ");
    }
    if (outdated && warn == 1) {
        switch (m_services.messages->confirm("Bestätigen", CommonControlsWarning)) {
        case ConfirmAnswer::Ignore:
            WriteProfileString(m_paths.ConfigFile, Keys::Einstellungen, Keys::ComCtlWarning, "0");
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
    if (FileExists(m_paths.HelpFile)) {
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
    const std::string& config = m_paths.ConfigFile;
    startLog("Schreibe Sitzungsdaten...\r\n", true);
    WriteProfileString(config, Keys::Info, Keys::Version, m_versionText);
    startLog("Version: " + m_versionText + "\r\n");
    WriteProfileString(config, Keys::Info, Keys::Programm, Keys::ProgrammValue);
    startLog("Name: Fiskalo\r\n");
    if (ReadProfileInt(config, Keys::Einstellungen, Keys::DontLogTime, Keys::DefaultDontLogTime) ==
        0) {
        const std::tm now = m_services.clock->localNow();
        WriteProfileString(config, Keys::Info, Keys::LastDate,
                           FormatShortDate(now, m_services.regional));
        WriteProfileString(config, Keys::Info, Keys::LastTime,
                           FormatLongTime(now, m_services.regional));
    }
    startLog("ok\r\n");
}

void TForm1::loadWindowPosition()
{
    startLog("Lade und setze Fenstereinstellungen... ", true);
    const int x = ReadProfileInt(m_paths.ConfigFile, Keys::MainWindow, Keys::x, Keys::DefaultX);
    startLog(std::to_string(x) + " ");
    if (x != -1) {
        move(x, pos().y());
    }
    const int y = ReadProfileInt(m_paths.ConfigFile, Keys::MainWindow, Keys::y, Keys::DefaultY);
    startLog(std::to_string(y) + " ");
    if (y != -1) {
        move(pos().x(), y);
    }
    if (x != -1 || y != -1) {
        // A window whose title bar lies off every screen could not be reached at all.
        QList<QRect> screens;
        for (const QScreen* screen : QGuiApplication::screens()) {
            screens.append(screen->geometry());
        }
        move(ReachablePosition(pos(), width(), screens));
    }
    m_startPosition = pos();
    startLog("ok\r\n");
}

void TForm1::loadSettings()
{
    const std::string& config = m_paths.ConfigFile;
    startLog("Lade Einstellungen... ", true);

    m_settings.Dezimaltrennzeichen = ReadProfileString(
        config, Keys::Einstellungen, Keys::Dezimaltrennzeichen,
        std::string(1, m_services.regional.decimalSeparator), Keys::DezimaltrennzeichenBufferSize);
    applyValidChars();
    startLog(".");

    m_settings.Round = StoredRound(config);
    m_settingsRead.round = true;
    startLog(".");

    m_settings.HighlightChanges = StoredHighlightChanges(config);
    m_settingsRead.highlightChanges = true;
    applyHighlighting();
    startLog(".");

    m_settings.KeepVAT = StoredKeepVAT(config);
    m_settingsRead.keepVAT = true;
    const std::string rate =
        m_settings.KeepVAT
            ? ReadProfileString(config, Keys::Calculation, Keys::VAT, Keys::DefaultVAT,
                                Keys::VATBufferSize)
            : std::string("16"); // not the stored rate's default 19
    AdvEdit1->setText(QString::fromStdString(rate));
    m_settingsRead.rate = true;
    startLog(".");

    m_settings.Foreground = StoredForeground(config);
    m_settingsRead.foreground = true;
    ApplyStayOnTop();
    startLog(".");

    m_settings.MinimizeToTray = StoredMinimizeToTray(config);
    m_settingsRead.minimizeToTray = true;
    startLog(".");
    // Not one of the original keys: written back only once it is in use, so a file of a user
    // who never chose it stays exactly as it always was.
    m_commercialRoundingStored = CommercialRoundingInFile(config);
    m_settings.CommercialRounding = StoredCommercialRounding(config);
    m_settingsRead.commercialRounding = true;
    m_thousandsSeparatorsStored = ThousandsSeparatorsInFile(config);
    m_settings.ThousandsSeparators = StoredThousandsSeparators(config);
    m_settingsRead.thousandsSeparators = true;
    if (m_settings.ThousandsSeparators) {
        applyValidChars();
    }
    startLog("ok\r\n");
}

AppSettings TForm1::settingsForDialog() const
{
    // What start-up could not read (it stopped at a failure) is shown as the file holds it.
    AppSettings shown = m_settings;
    const std::string& config = m_paths.ConfigFile;
    if (!m_settingsRead.round) {
        shown.Round = StoredRound(config);
    }
    if (!m_settingsRead.highlightChanges) {
        shown.HighlightChanges = StoredHighlightChanges(config);
    }
    if (!m_settingsRead.keepVAT) {
        shown.KeepVAT = StoredKeepVAT(config);
    }
    if (!m_settingsRead.foreground) {
        shown.Foreground = StoredForeground(config);
    }
    if (!m_settingsRead.minimizeToTray) {
        shown.MinimizeToTray = StoredMinimizeToTray(config);
    }
    if (!m_settingsRead.commercialRounding) {
        shown.CommercialRounding = StoredCommercialRounding(config);
    }
    if (!m_settingsRead.thousandsSeparators) {
        shown.ThousandsSeparators = StoredThousandsSeparators(config);
    }
    return shown;
}

void TForm1::applyHighlighting()
{
    const std::array<TAdvEdit*, 3> fields = {AdvEditBtn1, AdvEditBtn2, AdvEdit1};
    if (m_settings.HighlightChanges == Keys::HighlightNone) {
        for (TAdvEdit* field : fields) {
            field->setShowModified(false);
        }
        return;
    }
    for (TAdvEdit* field : fields) {
        const Rgb colour =
            ResolveColour(ColourFromText(m_settings.HighlightChanges), *m_services.systemColours);
        field->setModifiedColor(QColor(colour.red, colour.green, colour.blue));
        field->setShowModified(true);
    }
}
