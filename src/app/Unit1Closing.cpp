// Closing the main window: asking, then writing the settings back.
#include "app/Guard.h"
#include "app/Unit1.h"
#include "config/ConfigKeys.h"
#include "config/ProfileFile.h"
#include "controls/TAdvEdit.h"
#include "platform/DisplayPlatform.h"

#include <QGuiApplication>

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
    // One replacement of the file: a crash or another instance closing at the same moment
    // never leaves half of these settings.
    ProfileUpdate update(m_paths.ConfigFile);
    // Where the platform never tells the window's place, the stored one stays.
    if (PlatformReportsWindowPosition(QGuiApplication::platformName().toStdString())) {
        const QPoint position = normalPosition();
        update.setInt(Keys::MainWindow, Keys::x, position.x());
        update.setInt(Keys::MainWindow, Keys::y, position.y());
    }
    // A setting that start-up never read (it stopped at a failure) and the dialog never saved
    // keeps what the file holds.
    if (m_settingsRead.round) {
        update.setInt(Keys::Calculation, Keys::Round, m_settings.Round);
    }
    if (m_settingsRead.highlightChanges) {
        update.set(Keys::Common, Keys::HighlightChanges, m_settings.HighlightChanges);
    }
    if (m_settingsRead.keepVAT) {
        update.setBool(Keys::Common, Keys::KeepVAT, m_settings.KeepVAT);
        if (m_settings.KeepVAT && (m_settingsRead.rate || AdvEdit1->text() != m_rateAfterStart)) {
            update.set(Keys::Calculation, Keys::VAT, AdvEdit1->text().toStdString());
        }
    }
    if (m_settingsRead.foreground) {
        update.setBool(Keys::Common, Keys::Foreground, m_settings.Foreground);
    }
    if (m_settingsRead.minimizeToTray) {
        update.setBool(Keys::Common, Keys::MinimizeToTray, m_settings.MinimizeToTray);
    }
    if (m_settingsRead.commercialRounding &&
        (m_settings.CommercialRounding || m_commercialRoundingStored)) {
        update.setBool(Keys::Calculation, Keys::CommercialRounding, m_settings.CommercialRounding);
    }
    if (m_settingsRead.thousandsSeparators &&
        (m_settings.ThousandsSeparators || m_thousandsSeparatorsStored)) {
        update.setBool(Keys::Calculation, Keys::ThousandsSeparators,
                       m_settings.ThousandsSeparators);
    }
    update.commit();
}
