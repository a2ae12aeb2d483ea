// Sections, keys and defaults of the configuration file kelta.ini.
#pragma once

#include <cstdint>
#include <string_view>

namespace ConfigKeys {

// Sections.
inline constexpr std::string_view Einstellungen = "Einstellungen";
inline constexpr std::string_view Info = "Info";
inline constexpr std::string_view MainWindow = "MainWindow";
inline constexpr std::string_view Calculation = "Calculation";
inline constexpr std::string_view Common = "Common";

// Keys of "Einstellungen".
inline constexpr std::string_view ComCtlWarning = "ComCtlWarning";
inline constexpr std::string_view DontLogTime = "DontLogTime";
inline constexpr std::string_view Dezimaltrennzeichen = "Dezimaltrennzeichen";
inline constexpr std::string_view noDLL = "noDLL";

// Keys of "Info", written for people and other programs, never read.
inline constexpr std::string_view Version = "Version";
inline constexpr std::string_view Programm = "Programm";
inline constexpr std::string_view LastDate = "LastDate";
inline constexpr std::string_view LastTime = "LastTime";
inline constexpr std::string_view ProgrammValue = "Fiskalo";

// Keys of "MainWindow".
inline constexpr std::string_view x = "x";
inline constexpr std::string_view y = "y";

// Keys of "Calculation".
inline constexpr std::string_view Round = "Round";
inline constexpr std::string_view VAT = "VAT";
// Rounding as in bookkeeping (halves judged on the shown digits); the Windows version
// ignores this key.
inline constexpr std::string_view CommercialRounding = "CommercialRounding";
// Results grouped in threes by the regional thousands separator; ignored by the Windows
// version too.
inline constexpr std::string_view ThousandsSeparators = "ThousandsSeparators";

// Keys of "Common".
inline constexpr std::string_view HighlightChanges = "HighlightChanges";
inline constexpr std::string_view KeepVAT = "KeepVAT";
inline constexpr std::string_view Foreground = "Foreground";
inline constexpr std::string_view MinimizeToTray = "MinimizeToTray";

// Defaults for missing keys of the switches and the position; the settings' own are in
// their rows (config/SettingsTable.h).
inline constexpr int32_t DefaultComCtlWarning = 1;
inline constexpr int32_t DefaultDontLogTime = 0;
inline constexpr int32_t DefaultNoDLL = 0;
inline constexpr int32_t DefaultX = -1; // -1: no position stored
inline constexpr int32_t DefaultY = -1;
// The rate the window starts with when the stored one is not kept: the standard rate.
inline constexpr std::string_view StartRate = "19";
inline constexpr std::string_view DefaultHighlightChanges = "255"; // red

// HighlightChanges value that switches highlighting off; compared with letter case.
inline constexpr std::string_view HighlightNone = "none";

} // namespace ConfigKeys
