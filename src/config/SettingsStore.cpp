// The main window's keys of kelta.ini, read and written in one place.
#include "config/SettingsStore.h"

#include "config/ConfigKeys.h"
#include "config/ProfileFile.h"
#include "config/StoredSettings.h"
#include "platform/RegionalSettings.h"

namespace Keys = ConfigKeys;

bool SettingsStore::commonControlsWarningWanted() const
{
    return readProfileInt(m_file, Keys::Einstellungen, Keys::ComCtlWarning,
                          Keys::DefaultComCtlWarning) == 1;
}

void SettingsStore::switchOffCommonControlsWarning()
{
    writeProfileString(m_file, Keys::Einstellungen, Keys::ComCtlWarning, "0");
}

bool SettingsStore::plugInsSwitchedOff() const
{
    return readProfileInt(m_file, Keys::Einstellungen, Keys::noDLL, Keys::DefaultNoDLL) == 1;
}

void SettingsStore::writeSessionData(const std::string& versionText, const std::tm& now,
                                     const RegionalSettings& regional)
{
    // One update: one lock and one replacement of the file instead of four.
    ProfileUpdate update(m_file);
    update.set(Keys::Info, Keys::Version, versionText);
    update.set(Keys::Info, Keys::Programm, Keys::ProgrammValue);
    if (readProfileInt(m_file, Keys::Einstellungen, Keys::DontLogTime, Keys::DefaultDontLogTime) ==
        0) {
        update.set(Keys::Info, Keys::LastDate, formatShortDate(now, regional));
        update.set(Keys::Info, Keys::LastTime, formatLongTime(now, regional));
    }
    update.commit();
}

StoredPosition SettingsStore::windowPosition() const
{
    return {readProfileInt(m_file, Keys::MainWindow, Keys::x, Keys::DefaultX),
            readProfileInt(m_file, Keys::MainWindow, Keys::y, Keys::DefaultY)};
}

void SettingsStore::readDecimalSeparator(AppSettings& settings, char systemSeparator) const
{
    settings.Dezimaltrennzeichen =
        readProfileString(m_file, Keys::Einstellungen, Keys::Dezimaltrennzeichen,
                          std::string(1, systemSeparator), Keys::DezimaltrennzeichenBufferSize);
}

void SettingsStore::readRound(AppSettings& settings)
{
    settings.Round = storedRound(m_file);
    m_read.round = true;
}

void SettingsStore::readHighlightChanges(AppSettings& settings)
{
    settings.HighlightChanges = storedHighlightChanges(m_file);
    m_read.highlightChanges = true;
}

std::string SettingsStore::readKeepVAT(AppSettings& settings)
{
    settings.KeepVAT = storedKeepVAT(m_file);
    m_read.keepVAT = true;
    m_read.rate = true;
    return settings.KeepVAT ? readProfileString(m_file, Keys::Calculation, Keys::VAT,
                                                Keys::DefaultVAT, Keys::VATBufferSize)
                            : std::string(Keys::StartRate);
}

void SettingsStore::readForeground(AppSettings& settings)
{
    settings.Foreground = storedForeground(m_file);
    m_read.foreground = true;
}

void SettingsStore::readMinimizeToTray(AppSettings& settings)
{
    settings.MinimizeToTray = storedMinimizeToTray(m_file);
    m_read.minimizeToTray = true;
}

void SettingsStore::readAdditions(AppSettings& settings)
{
    // Written back only once in use, so a file of a user who never chose them stays exactly
    // as it always was.
    m_commercialRoundingStored = commercialRoundingInFile(m_file);
    settings.CommercialRounding = storedCommercialRounding(m_file);
    m_read.commercialRounding = true;
    m_thousandsSeparatorsStored = thousandsSeparatorsInFile(m_file);
    settings.ThousandsSeparators = storedThousandsSeparators(m_file);
    m_read.thousandsSeparators = true;
}

AppSettings SettingsStore::forDialog(const AppSettings& current) const
{
    AppSettings shown = current;
    if (!m_read.round) {
        shown.Round = storedRound(m_file);
    }
    if (!m_read.highlightChanges) {
        shown.HighlightChanges = storedHighlightChanges(m_file);
    }
    if (!m_read.keepVAT) {
        shown.KeepVAT = storedKeepVAT(m_file);
    }
    if (!m_read.foreground) {
        shown.Foreground = storedForeground(m_file);
    }
    if (!m_read.minimizeToTray) {
        shown.MinimizeToTray = storedMinimizeToTray(m_file);
    }
    if (!m_read.commercialRounding) {
        shown.CommercialRounding = storedCommercialRounding(m_file);
    }
    if (!m_read.thousandsSeparators) {
        shown.ThousandsSeparators = storedThousandsSeparators(m_file);
    }
    return shown;
}

void SettingsStore::noteSavedByDialog()
{
    if (!m_read.commercialRounding) {
        m_commercialRoundingStored = commercialRoundingInFile(m_file);
    }
    if (!m_read.thousandsSeparators) {
        m_thousandsSeparatorsStored = thousandsSeparatorsInFile(m_file);
    }
    m_highlightSubstitute.reset();
    const bool rate = m_read.rate; // the dialog does not show the rate
    m_read = {true, true, true, rate, true, true, true, true};
}

bool SettingsStore::write(const AppSettings& settings, std::optional<StoredPosition> position,
                          const std::string& rateShown) const
{
    ProfileUpdate update(m_file);
    if (position) {
        update.setInt(Keys::MainWindow, Keys::x, position->x);
        update.setInt(Keys::MainWindow, Keys::y, position->y);
    }
    if (m_read.round) {
        update.setInt(Keys::Calculation, Keys::Round, settings.Round);
    }
    if (m_read.highlightChanges && settings.HighlightChanges != m_highlightSubstitute) {
        update.set(Keys::Common, Keys::HighlightChanges, settings.HighlightChanges);
    }
    if (m_read.keepVAT) {
        update.setBool(Keys::Common, Keys::KeepVAT, settings.KeepVAT);
        if (settings.KeepVAT && (m_read.rate || rateShown != m_rateAfterStart)) {
            update.set(Keys::Calculation, Keys::VAT, rateShown);
        }
    }
    if (m_read.foreground) {
        update.setBool(Keys::Common, Keys::Foreground, settings.Foreground);
    }
    if (m_read.minimizeToTray) {
        update.setBool(Keys::Common, Keys::MinimizeToTray, settings.MinimizeToTray);
    }
    if (m_read.commercialRounding && (settings.CommercialRounding || m_commercialRoundingStored)) {
        update.setBool(Keys::Calculation, Keys::CommercialRounding, settings.CommercialRounding);
    }
    if (m_read.thousandsSeparators &&
        (settings.ThousandsSeparators || m_thousandsSeparatorsStored)) {
        update.setBool(Keys::Calculation, Keys::ThousandsSeparators, settings.ThousandsSeparators);
    }
    const bool written = update.commit();
    m_writeFailure = update.failure();
    return written;
}
