// Formats the facts of the system information table.
#include "info/SystemInfoText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const std::string Unknown = "(unbekannt)";

} // namespace

std::string timeZoneText(int32_t standardBiasMinutes)
{
    // Division truncates toward zero, and the bias has the opposite sign of the shown offset. -330
    // gives hours 5 and minutes |-330 % 60| = 30, so "GMT +05:30". 90 gives hours -1, which %2.2d
    // prints as "-01", and minutes 30, so "GMT -01:30". A bias of 0 reads "GMT 00:00".
    const int32_t hours = standardBiasMinutes / -60;
    const int32_t minutes = std::abs(standardBiasMinutes % 60);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%2.2d:%2.2d", static_cast<int>(hours),
                  static_cast<int>(minutes));
    return std::string("GMT ") + (standardBiasMinutes < 0 ? "+" : "") + buffer;
}

std::string uptimeText(uint64_t milliseconds)
{
    // Each unit is the quotient of what the larger units left over, and milliseconds under a
    // second are dropped: 90061999 gives 1 day, rest 3661999; 1 hour, rest 61999; 1 minute, rest
    // 1999; 1 second.
    const uint64_t days = milliseconds / 86400000;
    uint64_t rest = milliseconds % 86400000;
    const uint64_t hours = rest / 3600000;
    rest %= 3600000;
    const uint64_t minutes = rest / 60000;
    rest %= 60000;
    const uint64_t seconds = rest / 1000;
    return std::to_string(days) + " Tag(e) " + std::to_string(hours) + " Stunde(n) " +
           std::to_string(minutes) + " Minute(n) " + std::to_string(seconds) + " Sekunde(n)";
}

std::string commonControlsText(int32_t major, int32_t minor)
{
    // Parts above 0xFFFF also read "(unbekannt)", since each part must fit in 16 bits of the
    // packed value.
    if (major < 0 || minor < 0 || major > 0xFFFF || minor > 0xFFFF) {
        return Unknown;
    }
    // Major in the high 16 bits and minor in the low 16 bits make one number whose order is the
    // version order. So 5.80 (0x50050) lies above 5.79 (0x5004F), and 6.0 (0x60000) lies above
    // both. Versions below 4.70 get no note.
    const auto packed = [](uint32_t high, uint32_t low) {
        return high << 16 | low;
    };
    const uint32_t version = packed(static_cast<uint32_t>(major), static_cast<uint32_t>(minor));
    std::string note;
    if (version == packed(4, 70)) {
        note = " (Internet Explorer 3)";
    } else if (version == packed(4, 71)) {
        note = " (Internet Explorer 4)";
    } else if (version >= packed(4, 72) && version <= packed(5, 79)) {
        note = " (Internet Explorer 4.01)";
    } else if (version >= packed(5, 80)) {
        note = " (Internet Explorer 5 oder neuer)";
    }
    return std::to_string(major) + "." + std::to_string(minor) + note;
}

std::string memoryText(double bytes, char decimalSeparator)
{
    char buffer[64];
    // 1048576 is 2^20, so 1,572,864 bytes give "1.5000 MB" before the point is replaced, and
    // "1,5000 MB" with ','.
    std::snprintf(buffer, sizeof buffer, "%0.4f MB", bytes / 1048576.0);
    std::string text = buffer;
    // snprintf writes the C locale's point; the program never changes LC_NUMERIC.
    std::replace(text.begin(), text.end(), '.', decimalSeparator);
    return text;
}

std::string pageSizeText(uint64_t bytes)
{
    // Integer division truncates: 4096 gives "4 KB", 6000 gives "5 KB".
    return std::to_string(bytes / 1024) + " KB";
}

// Any value not listed reads "(unbekannt)", as in the two switches below.
std::string processorTypeText(uint32_t processorType)
{
    switch (processorType) {
    case 386:
        return "Intel (386er)";
    case 486:
        return "Intel (486er)";
    case 586:
        return "Intel (Pentium o.besser)";
    case 2200:
        return "Intel 64 bit (Itanium)";
    case 4000:
        return "MIPS R4000";
    case 8664:
        return "AMD/Intel 64 bit";
    case 21064:
        return "Alpha 21064";
    default:
        return Unknown;
    }
}

std::string architectureText(uint32_t architecture)
{
    switch (architecture) {
    case 0:
        return "Intel";
    case 1:
        return "MIPS";
    case 2:
        return "Alpha";
    case 3:
        return "PPC";
    case 6:
        return "Intel Itanium Processor Family (IPF)";
    case 9:
        return "x64 (AMD or Intel)";
    default:
        return Unknown;
    }
}

std::string platformText(uint32_t platformId)
{
    switch (platformId) {
    case 0:
        return "WIN32s auf Windows 3.1";
    case 1:
        return "WIN32 auf Windows 9x";
    case 2:
        return "Win32 auf Windows NT";
    default:
        return Unknown;
    }
}

std::string languageText(const std::string& fullName, const std::string& abbreviation,
                         const std::string& nativeName)
{
    return fullName + " (" + abbreviation + "; " + nativeName + ")";
}

std::string copiedRowsText(const std::vector<std::pair<std::string, std::string>>& rows, int first,
                           int last)
{
    std::string text;
    const int count = static_cast<int>(rows.size());
    // The range is clamped to the rows. A negative first starts at row 0, and a last past the end
    // stops at the last row. A first above last, or a negative last, gives an empty string.
    for (int row = std::max(first, 0); row <= last && row < count; ++row) {
        const auto& [label, value] = rows[static_cast<size_t>(row)];
        text += label + ": " + value + "\r\n";
    }
    return text;
}
