// The user's regional settings: decimal and thousands separators, short date and long time
// formats.
#pragma once

#include <ctime>
#include <string>

struct RegionalSettings {
    char decimalSeparator = '.';
    std::string shortDateFormat = "%m/%d/%y"; // strftime form
    std::string longTimeFormat = "%H:%M:%S";  // strftime form
    // '\0' where the locale has none, or one that is not a single ASCII character.
    char thousandsSeparator = '\0';

    // The settings of a German desktop, for tests that must not depend on the machine.
    static RegionalSettings German();
};

// Reads the settings of the locale the environment names (LANG, LC_*), without
// touching the process's global locale.
RegionalSettings readRegionalSettings();

std::string formatShortDate(const std::tm& time, const RegionalSettings& settings);
std::string formatLongTime(const std::tm& time, const RegionalSettings& settings);
