// The tape as text for other programs: tab-separated for the clipboard, CSV for a file.
#pragma once

#include "tape/CalculationTape.h"

#include <string>
#include <vector>

// The column titles, in the order of TapeRow's fields.
const std::vector<std::string>& tapeColumnTitles();
// Whether the column holds a number (the net, rate, share and gross columns).
bool isTapeAmountColumn(std::size_t column);
// The fields of a row in column order.
std::vector<std::string> tapeFields(const TapeRow& row);

// A header line and one line per row, fields separated by tabs and lines by "\n", as
// spreadsheets take a paste. Tabs and line breaks inside a field become blanks.
std::string tapeAsTabText(const std::vector<const TapeRow*>& rows);

// A file as German spreadsheets open it: UTF-8 with a byte-order mark, a header line, ';'
// between fields, CR LF line ends. Every amount is quoted with '"', and so is any other field
// holding ';', ',', '"', a tab or a line break (a '"' inside doubled).
std::string tapeAsCsv(const std::vector<const TapeRow*>& rows);
