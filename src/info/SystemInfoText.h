// The value formats of the about box's system information table.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// "GMT +05:30" for a standard bias of -330 minutes (UTC = local time + bias).
std::string timeZoneText(int32_t standardBiasMinutes);
// "1 Tag(e) 1 Stunde(n) 1 Minute(n) 1 Sekunde(n)"
std::string uptimeText(uint64_t milliseconds);
// "6.0 (Internet Explorer 5 oder neuer)"; "(unbekannt)" for a negative part.
std::string commonControlsText(int32_t major, int32_t minor);
// "511,4883 MB": mebibytes with four decimals and the given decimal separator.
std::string memoryText(double bytes, char decimalSeparator);
// "4 KB"
std::string pageSizeText(uint64_t bytes);
std::string processorTypeText(uint32_t processorType);
std::string architectureText(uint32_t architecture);
std::string platformText(uint32_t platformId);
// "Deutsch (Deutschland) (DEU; Deutsch)"
std::string languageText(const std::string& fullName, const std::string& abbreviation,
                         const std::string& nativeName);
// The clipboard text of rows first..last of a two-column table: label ": " value "\r\n" each.
std::string copiedRowsText(const std::vector<std::pair<std::string, std::string>>& rows, int first,
                           int last);
