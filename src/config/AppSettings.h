// The program-wide settings, filled at start-up, changed by the settings dialog, saved at closing.
#pragma once

#include <cstdint>
#include <string>

struct AppSettings {
    std::string Dezimaltrennzeichen; // the first character is the decimal separator one can type
    int32_t Round = 0;               // -1: no rounding; 0 to 18: decimals shown
    std::string HighlightChanges;    // "none" or a colour text
    bool KeepVAT = false;
    bool Foreground = false;
    bool MinimizeToTray = false;
    bool CommercialRounding = false;  // halves judged on the digits shown, as bookkeeping does
    bool ThousandsSeparators = false; // results grouped in threes, and grouped input read

    bool operator==(const AppSettings&) const = default;
};
