// The value formats of the system information table.
#include "info/SystemInfoText.h"

#include <gtest/gtest.h>

#include <tuple>

// The shown offset is the bias in minutes with the opposite sign, split into hours and minutes:
// -330 is +05:30 and -765 is +12:45. Zero shows no sign.
TEST(SystemInfoText, TimeZoneFromStandardBias)
{
    const std::pair<int32_t, const char*> cases[] = {
        {-330, "GMT +05:30"}, {210, "GMT -03:30"}, {0, "GMT 00:00"},
        {-60, "GMT +01:00"},  {300, "GMT -05:00"}, {-765, "GMT +12:45"},
    };
    for (const auto& [bias, expected] : cases) {
        EXPECT_EQ(timeZoneText(bias), expected) << bias;
    }
}

// The argument is in milliseconds and each unit is truncated. 86400000+3600000+60000+1500 is one
// of each unit, with the 500 ms left over dropped.
TEST(SystemInfoText, UptimeInWholeUnits)
{
    EXPECT_EQ(uptimeText(86400000 + 3600000 + 60000 + 1500),
              "1 Tag(e) 1 Stunde(n) 1 Minute(n) 1 Sekunde(n)");
    EXPECT_EQ(uptimeText(0), "0 Tag(e) 0 Stunde(n) 0 Minute(n) 0 Sekunde(n)");
    EXPECT_EQ(uptimeText(2 * 86400000ULL + 3 * 3600000 + 4 * 60000 + 5000),
              "2 Tag(e) 3 Stunde(n) 4 Minute(n) 5 Sekunde(n)");
    // Beyond the 49.7 days of a 32-bit millisecond counter there is no wrap.
    EXPECT_EQ(uptimeText(50ULL * 86400000 + 999), "50 Tag(e) 0 Stunde(n) 0 Minute(n) 0 Sekunde(n)");
    // 400 days plus 23:59:59.999 shows the largest value each unit below a day can take, with the
    // 999 ms dropped.
    EXPECT_EQ(uptimeText(400ULL * 86400000 + 23 * 3600000 + 59 * 60000 + 59999),
              "400 Tag(e) 23 Stunde(n) 59 Minute(n) 59 Sekunde(n)");
}

// Minors below 70 on major 4 get no note. 4.72 through 5.79 share one note, and 5.80 onward share
// another. The minor is printed unpadded (6.4, not 6.04), and any negative part gives
// "(unbekannt)".
TEST(SystemInfoText, CommonControlsVersionNotes)
{
    const std::tuple<int32_t, int32_t, const char*> cases[] = {
        {4, 0, "4.0"},
        {4, 69, "4.69"},
        {4, 70, "4.70 (Internet Explorer 3)"},
        {4, 71, "4.71 (Internet Explorer 4)"},
        {4, 72, "4.72 (Internet Explorer 4.01)"},
        {5, 0, "5.0 (Internet Explorer 4.01)"},
        {5, 79, "5.79 (Internet Explorer 4.01)"},
        {5, 80, "5.80 (Internet Explorer 5 oder neuer)"},
        {6, 0, "6.0 (Internet Explorer 5 oder neuer)"},
        {6, 4, "6.4 (Internet Explorer 5 oder neuer)"},
        {-1, -1, "(unbekannt)"},
        {6, -1, "(unbekannt)"},
    };
    for (const auto& [major, minor, expected] : cases) {
        EXPECT_EQ(commonControlsText(major, minor), expected) << major << "." << minor;
    }
}

TEST(SystemInfoText, MemoryAndPageSize)
{
    // Bytes are divided by 1048576 and shown with four decimals and the given separator. 536334336
    // is 511.48828125 MB, which rounds to 511,4883.
    EXPECT_EQ(memoryText(536334336.0, ','), "511,4883 MB");
    EXPECT_EQ(memoryText(536334336.0, '.'), "511.4883 MB");
    EXPECT_EQ(memoryText(0.0, ','), "0,0000 MB");
    // Beyond 4 GiB the figure is shown in full.
    EXPECT_EQ(memoryText(17179869184.0, ','), "16384,0000 MB");
    EXPECT_EQ(memoryText(4294967296.0 + 1048576.0, ','), "4097,0000 MB");
    // Page size is given in whole kilobytes, truncated, so 1023 bytes shows as 0 KB.
    EXPECT_EQ(pageSizeText(4096), "4 KB");
    EXPECT_EQ(pageSizeText(65536), "64 KB");
    EXPECT_EQ(pageSizeText(1023), "0 KB");
}

// Values without a table entry, such as 387, 4, 5, 12 or 0xFFFF, give "(unbekannt)".
TEST(SystemInfoText, ProcessorTypesArchitecturesAndPlatforms)
{
    const std::pair<uint32_t, const char*> types[] = {
        {386, "Intel (386er)"},           {486, "Intel (486er)"}, {586, "Intel (Pentium o.besser)"},
        {2200, "Intel 64 bit (Itanium)"}, {4000, "MIPS R4000"},   {8664, "AMD/Intel 64 bit"},
        {21064, "Alpha 21064"},           {0, "(unbekannt)"},     {387, "(unbekannt)"},
    };
    for (const auto& [type, expected] : types) {
        EXPECT_EQ(processorTypeText(type), expected) << type;
    }
    const std::pair<uint32_t, const char*> architectures[] = {
        {0, "Intel"},
        {1, "MIPS"},
        {2, "Alpha"},
        {3, "PPC"},
        {6, "Intel Itanium Processor Family (IPF)"},
        {9, "x64 (AMD or Intel)"},
        {4, "(unbekannt)"},
        {5, "(unbekannt)"},
        {12, "(unbekannt)"},
        {0xFFFF, "(unbekannt)"},
    };
    for (const auto& [architecture, expected] : architectures) {
        EXPECT_EQ(architectureText(architecture), expected) << architecture;
    }
    const std::pair<uint32_t, const char*> platforms[] = {
        {0, "WIN32s auf Windows 3.1"}, {1, "WIN32 auf Windows 9x"},
        {2, "Win32 auf Windows NT"},   {3, "(unbekannt)"},
        {0xFFFF, "(unbekannt)"},
    };
    for (const auto& [platform, expected] : platforms) {
        EXPECT_EQ(platformText(platform), expected) << platform;
    }
}

TEST(SystemInfoText, LanguageAndCopiedRows)
{
    // The abbreviation and native name go in parentheses after the name, and the separators stay
    // even when all three are empty.
    EXPECT_EQ(languageText("Deutsch (Deutschland)", "DEU", "Deutsch"),
              "Deutsch (Deutschland) (DEU; Deutsch)");
    EXPECT_EQ(languageText("", "", ""), " (; )");

    const std::vector<std::pair<std::string, std::string>> rows = {
        {"Version", "6.1"}, {"Build", "0"}, {"Zusatzinfo", ""}};
    // Rows are chosen by first and last index, both included, so 0..2 gives all three. Each row
    // becomes "name: value" with CRLF, and an empty value keeps its ": ".
    EXPECT_EQ(copiedRowsText(rows, 0, 2), "Version: 6.1\r\nBuild: 0\r\nZusatzinfo: \r\n");
    EXPECT_EQ(copiedRowsText(rows, 1, 1), "Build: 0\r\n");
    // A first index past the last gives nothing, and bounds outside the rows are clamped to the
    // rows present.
    EXPECT_EQ(copiedRowsText(rows, 2, 1), "");
    EXPECT_EQ(copiedRowsText(rows, -3, 7), copiedRowsText(rows, 0, 2));
}
