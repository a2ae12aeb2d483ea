/*
 * Writes tape rows as text for other programs. tapeFields gives each row's fields in column order,
 * and joined puts them together with a separator, applying a per-column formatter. Tab text turns
 * breaks into blanks, while CSV quotes amounts and any field that needs it.
 */
#include "tape/TapeText.h"

#include <algorithm>

namespace {

std::string withoutBreaks(std::string field)
{
    std::replace_if(
        field.begin(), field.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; },
        ' ');
    return field;
}

// Spreadsheets offer ',' as a separator too when they open a file: an amount in quotes is
// read whole, as a number, whichever separators the user ticked.
std::string csvField(const std::string& field, bool amount)
{
    // Any other field without special characters goes out bare. Amounts are always quoted, so
    // 1.234,50 is written as "1.234,50".
    if (!amount && field.find_first_of(";,\"\t\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        // Each quote is doubled: a"b becomes "a""b".
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + '"';
}

// The formatter receives the column index as well as the text, so csvRowField can tell amounts
// apart.
template <typename Field>
std::string joined(const std::vector<std::string>& fields, char separator, Field field)
{
    std::string line;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (index > 0) {
            line += separator;
        }
        line += field(fields[index], index);
    }
    return line;
}

std::string tabField(const std::string& field, std::size_t)
{
    return withoutBreaks(field);
}

std::string csvTitle(const std::string& field, std::size_t)
{
    return csvField(field, false);
}

std::string csvRowField(const std::string& field, std::size_t column)
{
    return csvField(field, isTapeAmountColumn(column));
}

} // namespace

const std::vector<std::string>& tapeColumnTitles()
{
    static const std::vector<std::string> titles = {"Zeit",        "Netto",  "MwSt-Satz",
                                                    "MwSt-Anteil", "Brutto", "berechnet"};
    return titles;
}

bool isTapeAmountColumn(std::size_t column)
{
    // These indices follow tapeFields' order, where 0 is the time and 5 is what was computed.
    return column >= 1 && column <= 4; // Netto, MwSt-Satz, MwSt-Anteil, Brutto
}

std::vector<std::string> tapeFields(const TapeRow& row)
{
    return {row.time, row.net, row.rate, row.share, row.gross, row.computed};
}

std::string tapeAsTabText(const std::vector<const TapeRow*>& rows)
{
    std::string text = joined(tapeColumnTitles(), '\t', tabField) + '\n';
    for (const TapeRow* row : rows) {
        text += joined(tapeFields(*row), '\t', tabField) + '\n';
    }
    return text;
}

std::string tapeAsCsv(const std::vector<const TapeRow*>& rows)
{
    // The titles are never treated as amounts. Lines end in CR LF, and the byte-order mark comes
    // first.
    std::string text = "\xEF\xBB\xBF" + joined(tapeColumnTitles(), ';', csvTitle) + "\r\n";
    for (const TapeRow* row : rows) {
        text += joined(tapeFields(*row), ';', csvRowField) + "\r\n";
    }
    return text;
}
