// Closing the main window: asking, then writing the settings back.
#include "app/Guard.h"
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
    // The plug-ins are closed and released even when the settings cannot be written.
    Guarded(this, [this] { writeSettings(); });
    Guarded(this, [this] { closePlugIns(); });
}

void TForm1::writeSettings()
{
    const std::string& config = m_paths.ConfigFile;
    const QPoint position = normalPosition();
    WriteProfileInt(config, Keys::MainWindow, Keys::x, position.x());
    WriteProfileInt(config, Keys::MainWindow, Keys::y, position.y());
    WriteProfileInt(config, Keys::Calculation, Keys::Round, m_settings.Round);
    WriteProfileString(config, Keys::Common, Keys::HighlightChanges, m_settings.HighlightChanges);
    WriteProfileBool(config, Keys::Common, Keys::KeepVAT, m_settings.KeepVAT);
    if (m_settings.KeepVAT) {
        WriteProfileString(config, Keys::Calculation, Keys::VAT, AdvEdit1->text().toStdString());
    }
    WriteProfileBool(config, Keys::Common, Keys::Foreground, m_settings.Foreground);
    WriteProfileBool(config, Keys::Common, Keys::MinimizeToTray, m_settings.MinimizeToTray);
}
