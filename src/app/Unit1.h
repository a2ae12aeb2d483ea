// The main window: the calculator with its fields, commands, start-up and closing.
#pragma once

#include "app/ProgramState.h"
#include "calc/TrayConversion.h"
#include "common/ErrorTexts.h"
#include "config/SettingsStore.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginRecovery.h"
#include "plugins/QtPluginMenu.h"
#include "plugins/Unit_dll_liste.h"
#include "tape/CalculationTape.h"
#include "ui/FormServices.h"

#include <QMainWindow>
#include <QPointer>

class QSocketNotifier;
class ShowRequestSocket;

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Clipboard;
class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class TAdvEdit;
class TAdvEditBtn;
class TOrvexUpdate;
class TShader;
class TapeWindow;

class TForm1 final : public QMainWindow {
    Q_OBJECT

public:
    // Builds the window and runs FormCreate, the start-up sequence.
    TForm1(AppSettings& settings, ProgramPaths& paths, FormServices services,
           QWidget* parent = nullptr);
    ~TForm1() override;

    // Controls, named as the window's designer named them.
    TShader* Shader1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    TAdvEditBtn* AdvEditBtn1 = nullptr; // net amount
    TAdvEditBtn* AdvEditBtn2 = nullptr; // gross amount
    TAdvEdit* AdvEdit1 = nullptr;       // VAT rate
    TAdvEditBtn* AdvEditBtn3 = nullptr; // VAT share
    TAdvEdit* AdvEdit2 = nullptr;       // computed rate
    QMenu* Datei1 = nullptr;
    QAction* Einstellungen1 = nullptr;
    QAction* IndenSystemtrayminimieren1 = nullptr;
    QAction* Beenden1 = nullptr;
    QMenu* Bearbeiten1 = nullptr;
    QAction* Ausschneiden1 = nullptr;
    QAction* Kopieren1 = nullptr;
    QAction* Einfgen1 = nullptr;
    QAction* Lschen1 = nullptr;
    QAction* Rechenstreifen1 = nullptr;  // the calculation tape, always enabled
    QAction* MwSt19Regelsatz1 = nullptr; // the rate field to 19, always enabled
    QAction* MwSt7ermigt1 = nullptr;     // the rate field to 7, always enabled
    QMenu* addin1 = nullptr;             // "PlugIns", hidden until a library is loaded
    QMenu* Hilfe1 = nullptr;
    QAction* Inhalt1 = nullptr;
    QAction* UpdatePrfungundSupportInternet1 = nullptr;
    QAction* berdasProgramm1 = nullptr;
    TOrvexUpdate* OrvexUpdate1 = nullptr; // the update check, owned by this window

    // The tray icon and its menu; the icon is visible exactly while the window is in the
    // tray. The icon is made when the window first goes there.
    QSystemTrayIcon* TrayIcon1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Hauptfensteranzeigen1 = nullptr;
    QMenu* InZwischenablagekopieren1 = nullptr;
    QAction* Brutto1 = nullptr;
    QAction* BruttoPart1 = nullptr;
    QAction* Netto1 = nullptr;
    QAction* NettoPart1 = nullptr;
    QAction* Beenden2 = nullptr;

    const std::string& VersionText() const { return m_versionText; }
    bool LogEnabled() const { return m_logEnabled; }
    // Set when the user stopped the program during start-up; the window is not shown.
    bool terminationRequested() const { return m_terminationRequested; }
    // The session asked the program to end (logout, shutdown, kill): closes as "Beenden"
    // does, but nobody is asked and nothing can refuse it.
    void closeAsEnded();
    // The display went away (Qt ends the process then): the settings are written and the
    // plug-ins closed as at closing, without a box nobody could see. Does nothing once the
    // window has closed.
    void closeAtLostDisplay() noexcept;

    // Formats a result by the decimals setting and the regional decimal separator.
    std::string FormatAmount(double value) const;
    // "0123456789" and the typeable decimal separator; with thousands separators on, the
    // regional thousands separator too.
    QString ValidCharSet() const;

    // Calculation commands.
    void AdvEditBtn2ClickBtn(QObject* sender);
    void AdvEditBtn1ClickBtn(QObject* sender);
    void AdvEditBtn3ClickBtn(QObject* sender);

    // The key filter of the three typeable fields.
    void AdvEditBtn1KeyPress(TAdvEdit& sender, QChar& key);
    void AdvEditBtn2KeyPress(TAdvEdit& sender, QChar& key);
    void AdvEdit1KeyPress(TAdvEdit& sender, QChar& key);

    // Reports a failure that no handler caught, logs it and lets the program go on.
    void AppException(const SenderIdentity& sender, const std::exception& failure);

    // Menu commands.
    void Einstellungen1Click(QObject* sender);
    void IndenSystemtrayminimieren1Click(QObject* sender);
    void Beenden1Click(QObject* sender);
    void Inhalt1Click(QObject* sender);
    void UpdatePrfungundSupportInternet1Click(QObject* sender);
    void berdasProgramm1Click(QObject* sender);

    // The tray menu.
    void Hauptfensteranzeigen1Click(QObject* sender);
    void Beenden2Click(QObject* sender);
    void PopupMenu1Popup(QObject* sender);
    void Brutto1Click(QObject* sender);
    void BruttoPart1Click(QObject* sender);
    void Netto1Click(QObject* sender);
    void NettoPart1Click(QObject* sender);

    // The Edit menu.
    void Bearbeiten1Click(QObject* sender);
    void Ausschneiden1Click(QObject* sender);
    void Kopieren1Click(QObject* sender);
    void Einfgen1Click(QObject* sender);
    void Lschen1Click(QObject* sender);

    // The calculation tape: every completed calculation of the run.
    void Rechenstreifen1Click(QObject* sender);
    const CalculationTape& tape() const { return m_tape; }
    // The German standard and reduced rate into the rate field, as if typed.
    void MwSt19Regelsatz1Click(QObject* sender);
    void MwSt7ermigt1Click(QObject* sender);
    TapeWindow* tapeWindow() const { return m_tapeWindow; }

    // Asks the window manager to put the frame, not the client area, at the stored position.
    void placeFrameBeforeShowing();

    // Stay on top as AppSettings.Foreground says, keeping the window where it is.
    void applyStayOnTop();
    // Whether the window is hidden in the tray, and whether the tray icon shows.
    bool inTray() const { return m_inTray; }
    bool trayIconShown() const;
    int helpContext() const { return m_helpContext; }

    // Plug-ins: the host, the first activation and the "PlugIns" menu's entries.
    PluginHost& PlugIns() { return m_plugIns; }
    void FormActivate();
    void PlugInMenuClick(QAction* sender);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void createMenu();
    void describeControls();
    void createTrayIcon();
    void createUpdateComponent();
    void connectHandlers();
    void connectMenuHandlers();
    void placeFrameAtStartPosition();
    void watchEditShortcuts();
    // Hides the window and shows the tray icon; minimizes instead where no tray exists.
    void hideInTray();
    void listenForShowRequests(bool on);
    void activatedWhileHidden();
    void showTrayIcon();
    void hideTrayIcon();
    void minimizedBySystem();
    // The Edit menu's item for a key press in a calculator field, or none.
    QAction* editActionFor(const QKeyEvent& key) const;
    // The field the Edit menu works on: the focused one, or while the menu bar holds the
    // focus, the one that had it before.
    TAdvEdit* focusedCalculatorField() const;
    // Copies what the conversion item offers and puts it on the tape; nothing when it offers
    // nothing.
    void copyConversion(const QAction* item);
    void setConversionCaptions(const std::string& caption, bool enabled);

    // The start-up sequence, one step each, in the order FormCreate runs them.
    void FormCreate();
    void buildVersionText();
    void installErrorHandler();
    void detectLogSwitch();
    void assignHelpContext();
    void determinePaths();
    bool checkCommonControls();
    void checkHelpFile();
    void writeSessionData();
    void loadWindowPosition();
    void loadSettings();
    // What start-up does once the setting of `key` is read.
    void applyReadSetting(std::string_view key);
    void applyHighlighting();
    void loadPlugIns();

    // Closing.
    void FormCloseQuery(bool& canClose);
    // Before the closing proper: a tape with rows not yet copied or saved may be saved first;
    // false keeps the program open.
    bool tapeLetsClose();
    void FormClose();
    void writeSettings();
    void closePlugIns();
    // After a guarded event that called plug-ins: the question about any that failed in it.
    void askAboutPluginFailures();
    // The main window as plug-ins receive it.
    void* pluginWindow();

    // Closing: the window's normal position, also while hidden in the tray or minimized.
    QPoint normalPosition() const;

    std::optional<double> parseField(TAdvEdit* field, const std::string& failureMessage);
    // Number handling with the thousands separator while that option is on.
    char groupSeparator() const;
    double parseAmount(std::string_view text) const;
    // A copied amount as the fields and the tray read it: blanks at the ends gone, and with
    // the thousands option currency marks and blank groups too.
    std::string cleanCopiedAmount(std::string_view text) const;
    std::string plainText(double value) const;
    void applyValidChars();
    void showInputError(const std::string& text, TAdvEdit* field);
    void startLog(std::string_view text, bool stamped = false);
    void showError(const std::string& text);
    void applyDecimalSeparatorFilter(const TAdvEdit& field, QChar& key) const;
    void clearModifiedMarks();
    // Adds a completed calculation to the tape, stamped with the time of day.
    void recordOnTape(std::string net, std::string rate, std::string share, std::string gross,
                      const char* computed);

    AppSettings& m_settings;
    ProgramPaths& m_paths;
    FormServices m_services;
    ProgramVersion m_version;
    std::string m_versionText;
    bool m_logEnabled = false;
    bool m_terminationRequested = false;
    bool m_firstActivation = true;
    // Where the focus was when the menu bar took it (F10, an access key, a menu opened by
    // keyboard): the Edit menu's items work on that field.
    QPointer<QWidget> m_focusBeforeMenu;
    bool m_inTray = false;
    QPointer<QWidget> m_focusBeforeTray;
    // Only while in the tray: "/zeigen" of this user, and a plain start of this program.
    std::array<std::unique_ptr<ShowRequestSocket>, 2> m_showRequests;
    std::array<QSocketNotifier*, 2> m_showRequestNotifiers{};
    bool m_closeAfterCheck = false;
    bool m_endedFromOutside = false;
    bool m_endCloseStarted = false;
    bool m_closed = false; // FormClose has run
    SettingsStore m_store;
    // The last position the window had while shown normally.
    QPoint m_normalPosition;
    // The tray menu's conversion items in the order of TrayConversions, and what each copies
    // and adds to the tape, computed when the menu opens.
    std::array<QAction*, TrayConversionCount> m_conversionItems{};
    std::array<TrayConversion, TrayConversionCount> m_conversions;
    std::string m_conversionRate; // the rate as the tape shows it
    CalculationTape m_tape;
    TapeWindow* m_tapeWindow = nullptr; // made at its first opening
    bool m_askingAboutTape = false;     // the closing question is open
    int m_helpContext = 0;
    // Where the window's frame must stand once the window manager has framed it.
    QPoint m_startPosition;
    bool m_startPositionPending = true;
    PluginHost m_plugIns{m_services.libraries};
    std::unique_ptr<QtPluginMenu> m_pluginMenu;
    TDLLListState m_dllListState;
    PluginFailures m_pluginFailures;
};
