// Regional settings come from the locale the environment names.
#include "platform/RegionalSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(RegionalSettings, GermanLocaleGivesCommaAndGermanDateAndTime)
{
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    // LC_ALL is removed straight after the read, so no other test sees the German locale.
    const RegionalSettings settings = readRegionalSettings();
    ::unsetenv("LC_ALL");
    EXPECT_EQ(settings.decimalSeparator, ',');
    EXPECT_EQ(settings.thousandsSeparator, '.');
    EXPECT_EQ(RegionalSettings::German().thousandsSeparator, settings.thousandsSeparator);
    std::tm christmas{};
    // tm_year counts from 1900 and tm_mon from 0, so 110 and 11 mean December 2010, which gives
    // "24.12.2010".
    christmas.tm_year = 110;
    christmas.tm_mon = 11;
    christmas.tm_mday = 24;
    christmas.tm_hour = 14;
    christmas.tm_min = 5;
    christmas.tm_sec = 9;
    EXPECT_EQ(formatShortDate(christmas, settings), "24.12.2010");
    EXPECT_EQ(formatLongTime(christmas, settings), "14:05:09");
}

TEST(RegionalSettings, CLocaleGivesPoint)
{
    ::setenv("LC_ALL", "C", 1);
    const RegionalSettings settings = readRegionalSettings();
    ::unsetenv("LC_ALL");
    EXPECT_EQ(settings.decimalSeparator, '.');
    // The C locale names no grouping character, which is reported as '\0'.
    EXPECT_EQ(settings.thousandsSeparator, '\0'); // C groups nothing
}

} // namespace
