// The main window: the calculator with its fields, commands, start-up and closing.
#pragma once

#include "app/FormServices.h"
#include "app/ProgramState.h"
#include "common/ErrorTexts.h"
#include "plugins/PluginHost.h"
#include "plugins/QtPluginMenu.h"
#include "plugins/Unit_dll_liste.h"

#include <QMainWindow>

#include <exception>
#include <memory>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QMenu;
class TAdvEdit;
class TAdvEditBtn;
class TShader;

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
    QAction* Beenden1 = nullptr;
    QMenu* addin1 = nullptr; // "PlugIns", hidden until a library is loaded

    const std::string& VersionText() const { return m_versionText; }
    bool LogEnabled() const { return m_logEnabled; }
    // Set when the user stopped the program during start-up; the window is not shown.
    bool terminationRequested() const { return m_terminationRequested; }

    // Formats a result by the decimals setting and the regional decimal separator.
    std::string FormatAmount(double value) const;
    // "0123456789" and the typeable decimal separator.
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

    void Beenden1Click(QObject* sender);

    // Plug-ins: the host, the first activation and the "PlugIns" menu's entries.
    PluginHost& PlugIns() { return m_plugIns; }
    void FormActivate();
    void PlugInMenuClick(QAction* sender);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void createMenu();
    void connectHandlers();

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
    void applyHighlighting();
    void loadPlugIns();

    // Closing.
    void FormCloseQuery(bool& canClose);
    void FormClose();
    void writeSettings();
    void closePlugIns();
    // The main window as plug-ins receive it.
    void* pluginWindow();

    std::optional<double> parseField(const std::string& text, const std::string& failureMessage);
    void startLog(std::string_view text, bool stamped = false);
    void showError(const std::string& text);
    void applyDecimalSeparatorFilter(const TAdvEdit& field, QChar& key) const;
    void clearModifiedMarks();

    AppSettings& m_settings;
    ProgramPaths& m_paths;
    FormServices m_services;
    ProgramVersion m_version;
    std::string m_versionText;
    bool m_logEnabled = false;
    bool m_terminationRequested = false;
    bool m_firstActivation = true;
    int m_helpContext = 0;
    // Where the window's frame must stand once the window manager has framed it.
    QPoint m_startPosition;
    bool m_startPositionPending = true;
    PluginHost m_plugIns{m_services.libraries};
    std::unique_ptr<QtPluginMenu> m_pluginMenu;
    TDLLListState m_dllListState;
};
