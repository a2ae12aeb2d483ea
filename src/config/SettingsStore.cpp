// The main window's keys of kelta.ini, read and written in one place.
#include "config/SettingsStore.h"

#include "config/ConfigKeys.h"
#include "config/ProfileFile.h"
#include "config/StoredSettings.h"
#include "platform/RegionalSettings.h"

#include <variant>

namespace Keys = ConfigKeys;

// Reads and writes the main window's keys of one profile file, driven by the rows of
// SettingsTable. readAtStart walks the rows in order, reading each into the settings, marking it
// read and, for OnceInUse rows, noting whether the file held the key. forDialog fills in from the
// file what start-up did not reach, and noteSavedByDialog marks the dialog's rows as read. write
// then gathers the position and each row its Written rule allows into one ProfileUpdate and
// commits once. A row is never written until readAtStart or noteSavedByDialog has marked it read.
bool SettingsStore::commonControlsWarningWanted() const
{
    // Only exactly 1 counts as wanted; any other stored value, such as 2, reads as off.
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
    // The file is read before the update commits, so this check sees the file as it was before
    // this start's writes.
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

namespace {

using SettingsTable::Row;
using SettingsTable::Rows;
using SettingsTable::Written;

// indexOf returns Count for an unknown key, and write indexes m_rows with this, so the assertion
// stops the build if KeepVAT leaves the table.
constexpr std::size_t KeepVATRow = SettingsTable::indexOf(Keys::KeepVAT);
static_assert(KeepVATRow < SettingsTable::Count);

bool hasMember(const Row& row)
{
    // Only the rate row has no member.
    return !std::holds_alternative<std::monostate>(row.member);
}

// Whether the value differs from the row's default.
bool inUse(const Row& row, const AppSettings& settings)
{
    if (const auto* text = std::get_if<std::string AppSettings::*>(&row.member)) {
        return settings.**text != row.defaultText;
    }
    if (const auto* number = std::get_if<int32_t AppSettings::*>(&row.member)) {
        return settings.**number != row.defaultNumber;
    }
    if (const auto* on = std::get_if<bool AppSettings::*>(&row.member)) {
        // A switch's default is on only at 1, so with a default of 0 a switch is in use exactly
        // when it is on.
        return settings.**on != (row.defaultNumber == 1);
    }
    return false;
}

void writeRow(ProfileUpdate& update, const Row& row, const AppSettings& settings)
{
    if (const auto* text = std::get_if<std::string AppSettings::*>(&row.member)) {
        update.set(row.section, row.key, settings.**text);
    } else if (const auto* number = std::get_if<int32_t AppSettings::*>(&row.member)) {
        update.setInt(row.section, row.key, settings.**number);
    } else if (const auto* on = std::get_if<bool AppSettings::*>(&row.member)) {
        update.setBool(row.section, row.key, settings.**on);
    }
}

} // namespace

void SettingsStore::readAtStart(AppSettings& settings, char systemSeparator,
                                const std::function<void(const SettingsTable::Row&)>& afterEach)
{
    m_systemSeparator = systemSeparator;
    for (std::size_t i = 0; i < SettingsTable::Count; ++i) {
        const Row& row = Rows[i];
        RowState& state = m_rows[i];
        // Only OnceInUse rows need this, because write keeps such a key once the file holds it
        // even when it is off.
        if (row.written == Written::OnceInUse) {
            state.inFile = inFile(m_file, row);
        }
        // The rate row relies on KeepVAT being read earlier in this loop, which the table's order
        // ensures.
        if (hasMember(row)) {
            readStored(m_file, row, settings, systemSeparator);
        } else {
            // The stored rate only while it is kept; otherwise the standard rate.
            m_startRate = settings.KeepVAT ? storedText(m_file, row, systemSeparator)
                                           : std::string(Keys::StartRate);
        }
        // Marked before afterEach runs, so a failure thrown there still counts this row as read,
        // while the later rows stay unread and are never written.
        state.read = true;
        afterEach(row);
    }
}

void SettingsStore::noteSubstitute(std::string_view key, std::string substitute)
{
    const std::size_t i = SettingsTable::indexOf(key);
    // An unknown key is ignored.
    if (i < SettingsTable::Count) {
        m_rows[i].substitute = std::move(substitute);
    }
}

AppSettings SettingsStore::forDialog(const AppSettings& current) const
{
    AppSettings shown = current;
    for (std::size_t i = 0; i < SettingsTable::Count; ++i) {
        const Row& row = Rows[i];
        if (!m_rows[i].read && row.written != Written::Never) {
            readStored(m_file, row, shown, m_systemSeparator);
        }
    }
    return shown;
}

void SettingsStore::noteSavedByDialog()
{
    // The dialog shows neither the rate nor what is never written.
    for (std::size_t i = 0; i < SettingsTable::Count; ++i) {
        const Row& row = Rows[i];
        RowState& state = m_rows[i];
        if (!hasMember(row) || row.written == Written::Never) {
            continue;
        }
        // Rows start-up never reached learn now whether the file holds them, so write can keep an
        // existing key.
        if (!state.read && row.written == Written::OnceInUse) {
            state.inFile = inFile(m_file, row);
        }
        state.read = true;
        state.substitute.reset();
    }
}

bool SettingsStore::write(const AppSettings& settings, std::optional<StoredPosition> position,
                          const std::string& rateShown) const
{
    ProfileUpdate update(m_file);
    if (position) {
        update.setInt(Keys::MainWindow, Keys::x, position->x);
        update.setInt(Keys::MainWindow, Keys::y, position->y);
    }
    for (std::size_t i = 0; i < SettingsTable::Count; ++i) {
        const Row& row = Rows[i];
        const RowState& state = m_rows[i];
        switch (row.written) {
        case Written::Always:
            if (state.read) {
                const auto* text = std::get_if<std::string AppSettings::*>(&row.member);
                // A text still equal to its substitute is skipped, so the file keeps its own text;
                // any other text, number or switch is written.
                if (text == nullptr || settings.**text != state.substitute) {
                    writeRow(update, row, settings);
                }
            }
            break;
        case Written::OnceInUse:
            // For example, commercial rounding that is off and absent from the file is not
            // written, so the file stays without the key.
            if (state.read && (inUse(row, settings) || state.inFile)) {
                writeRow(update, row, settings);
            }
            break;
        case Written::WhileKept:
            // The rate is written only while KeepVAT was read and is on, and then only when
            // start-up read the rate or the shown rate differs from the one start-up left in the
            // field.
            if (m_rows[KeepVATRow].read && settings.KeepVAT &&
                (state.read || rateShown != m_rateAfterStart)) {
                update.set(row.section, row.key, rateShown);
            }
            break;
        case Written::Never:
            break;
        }
    }
    const bool written = update.commit();
    // Copied on success too, so a success clears an earlier failure text.
    m_writeFailure = update.failure();
    return written;
}
