// Closing the main window: asking, then writing the settings back.
#include "app/Unit1.h"
#include "config/ConfigKeys.h"
#include "config/ProfileFile.h"
#include "controls/TAdvEdit.h"

namespace Keys = ConfigKeys;

void TForm1::FormCloseQuery(bool& canClose)
{
    // A refusal cancels the close before anything is written.
    canClose = m_plugIns.DoCanClose(pluginWindow(), 0);
}

void TForm1::FormClose()
{
    writeSettings();
    closePlugIns();
}

void TForm1::writeSettings()
{
    const std::string& config = m_paths.ConfigFile;
    const ProfileWriteLock oneVersion(config); // another instance closing at once waits
    // The normal position, also while the window is hidden in the tray or minimized.
    WriteProfileInt(config, Keys::MainWindow, Keys::x, pos().x());
    WriteProfileInt(config, Keys::MainWindow, Keys::y, pos().y());
    WriteProfileInt(config, Keys::Calculation, Keys::Round, m_settings.Round);
    WriteProfileString(config, Keys::Common, Keys::HighlightChanges, m_settings.HighlightChanges);
    WriteProfileBool(config, Keys::Common, Keys::KeepVAT, m_settings.KeepVAT);
    if (m_settings.KeepVAT) {
        WriteProfileString(config, Keys::Calculation, Keys::VAT, AdvEdit1->text().toStdString());
    }
    WriteProfileBool(config, Keys::Common, Keys::Foreground, m_settings.Foreground);
    WriteProfileBool(config, Keys::Common, Keys::MinimizeToTray, m_settings.MinimizeToTray);
}
