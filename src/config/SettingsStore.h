// Everything the main window keeps in kelta.ini: the session data written at each start, the
// window's position, the settings and the switches of the [Einstellungen] section.
//
// Start-up reads the settings one at a time and applies each before the next, so a failure
// part-way leaves the rest unread. Only what was read or saved by the dialog is written back
// at closing: a key that neither touched keeps what the file holds.
#pragma once

#include "config/AppSettings.h"
#include "config/SettingsTable.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct RegionalSettings;

// The window's position as the file holds it; -1 where none is stored.
struct StoredPosition {
    int32_t x = -1;
    int32_t y = -1;
};

class SettingsStore final {
public:
    // An empty file name reads every default and writes nothing.
    void setFile(std::string configFile) { m_file = std::move(configFile); }
    const std::string& file() const { return m_file; }

    // The [Einstellungen] switches.
    bool commonControlsWarningWanted() const;
    void switchOffCommonControlsWarning();
    bool plugInsSwitchedOff() const;

    // The [Info] section: the version and name, and the time of the start unless the user
    // switched that off.
    void writeSessionData(const std::string& versionText, const std::tm& now,
                          const RegionalSettings& regional);

    StoredPosition windowPosition() const;

    // Start-up: reads the settings in the table's order, calling `afterEach` once a row's value
    // is in `settings`. A failure thrown from there stops it and leaves the rest unread.
    void readAtStart(AppSettings& settings, char systemSeparator,
                     const std::function<void(const SettingsTable::Row&)>& afterEach);
    // The rate the window starts with, once start-up read it.
    const std::string& startRate() const { return m_startRate; }
    // The stored text of `key` could not be used and `substitute` stands in for it this run:
    // closing keeps the file's text unless the dialog chose another.
    void noteSubstitute(std::string_view key, std::string substitute);
    // The rate field as start-up left it: a stored rate that start-up never put there is
    // replaced only by a rate the user has since entered.
    void noteRateAfterStart(std::string rate) { m_rateAfterStart = std::move(rate); }

    // The settings the dialog starts from: what start-up did not read, as the file holds it.
    AppSettings forDialog(const AppSettings& current) const;
    // The dialog's settings were taken over: from now on every one of them is written back.
    void noteSavedByDialog();

    // Closing: one replacement of the file, so a crash or another instance closing at the
    // same moment never leaves half of it. Without a position the stored one stays.
    bool write(const AppSettings& settings, std::optional<StoredPosition> position,
               const std::string& rateShown) const;
    // Why the last write failed, in German; empty when it wrote, had nothing to write or met
    // the user's read-only mark.
    const std::string& writeFailure() const { return m_writeFailure; }

private:
    std::string m_file;
    // What each row of the table went through, kept by its place in the table.
    struct RowState {
        bool read = false;
        bool inFile = false; // when read: whether the file held the key
        std::optional<std::string> substitute;
    };
    std::array<RowState, SettingsTable::Count> m_rows{};
    std::string m_startRate;
    char m_systemSeparator = '.';
    std::string m_rateAfterStart;
    mutable std::string m_writeFailure;
};
