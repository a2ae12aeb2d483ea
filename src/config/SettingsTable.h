// The settings of kelta.ini, one row each. Start-up reads them in this order and closing
// writes them back in this order, so the rows' order is the order the file has always had.
#pragma once

#include "config/AppSettings.h"
#include "config/ConfigKeys.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace SettingsTable {

// Where the value lives: a text, a number, a switch (on only at 1) or, without a member, the
// rate, which the window's rate field holds.
using Member = std::variant<std::monostate, std::string AppSettings::*, int32_t AppSettings::*,
                            bool AppSettings::*>;

enum class Written {
    Always,    // whenever it was read or the dialog saved it
    OnceInUse, // the same, but only when on or already in the file
    WhileKept, // the rate: only while it is kept, and only when read or since changed
    Never,
};

struct Row {
    std::string_view section;
    std::string_view key;
    Member member;
    // Texts: empty stands for the system's decimal separator.
    std::string_view defaultText = {};
    int32_t defaultNumber = 0;
    // Texts: one more than the characters read.
    std::size_t bufferSize = 0;
    Written written = Written::Always;
    // Start-up logs a dot once this row is read and applied.
    bool dotInStartLog = false;
};

namespace Keys = ConfigKeys;

inline constexpr Row Rows[] = {
    {.section = Keys::Einstellungen,
     .key = Keys::Dezimaltrennzeichen,
     .member = &AppSettings::Dezimaltrennzeichen,
     .bufferSize = 9,
     .written = Written::Never,
     .dotInStartLog = true},
    {.section = Keys::Calculation,
     .key = Keys::Round,
     .member = &AppSettings::Round,
     .defaultNumber = -1, // no rounding
     .dotInStartLog = true},
    {.section = Keys::Common,
     .key = Keys::HighlightChanges,
     .member = &AppSettings::HighlightChanges,
     .defaultText = Keys::DefaultHighlightChanges,
     .bufferSize = 99,
     .dotInStartLog = true},
    // Its dot follows the rate, which is read only while it is kept.
    {.section = Keys::Common,
     .key = Keys::KeepVAT,
     .member = &AppSettings::KeepVAT,
     .defaultNumber = 1},
    {.section = Keys::Calculation,
     .key = Keys::VAT,
     .member = std::monostate{},
     .defaultText = "19",
     .bufferSize = 99,
     .written = Written::WhileKept,
     .dotInStartLog = true},
    {.section = Keys::Common,
     .key = Keys::Foreground,
     .member = &AppSettings::Foreground,
     .dotInStartLog = true},
    {.section = Keys::Common,
     .key = Keys::MinimizeToTray,
     .member = &AppSettings::MinimizeToTray,
     .dotInStartLog = true},
    // Keys the Windows version does not know; a file of a user who never chose them stays
    // exactly as it always was.
    {.section = Keys::Calculation,
     .key = Keys::CommercialRounding,
     .member = &AppSettings::CommercialRounding,
     .written = Written::OnceInUse},
    {.section = Keys::Calculation,
     .key = Keys::ThousandsSeparators,
     .member = &AppSettings::ThousandsSeparators,
     .written = Written::OnceInUse},
};

inline constexpr std::size_t Count = std::size(Rows);

// The row of `key`; Count when there is none.
constexpr std::size_t indexOf(std::string_view key)
{
    for (std::size_t i = 0; i < Count; ++i) {
        if (Rows[i].key == key) {
            return i;
        }
    }
    return Count;
}

} // namespace SettingsTable
