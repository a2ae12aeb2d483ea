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

std::string csvField(const std::string& field)
{
    if (field.find_first_of(";\"\r\n") == std::string::npos) {
        return field;
    }
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + '"';
}

template <typename Field>
std::string joined(const std::vector<std::string>& fields, char separator, Field field)
{
    std::string line;
    for (std::size_t index = 0; index < fields.size(); ++index) {
        if (index > 0) {
            line += separator;
        }
        line += field(fields[index]);
    }
    return line;
}

} // namespace

const std::vector<std::string>& tapeColumnTitles()
{
    static const std::vector<std::string> titles = {"Zeit",        "Netto",  "MwSt-Satz",
                                                    "MwSt-Anteil", "Brutto", "berechnet"};
    return titles;
}

std::vector<std::string> tapeFields(const TapeRow& row)
{
    return {row.time, row.net, row.rate, row.share, row.gross, row.computed};
}

std::string tapeAsTabText(const std::vector<const TapeRow*>& rows)
{
    std::string text = joined(tapeColumnTitles(), '\t', withoutBreaks) + '\n';
    for (const TapeRow* row : rows) {
        text += joined(tapeFields(*row), '\t', withoutBreaks) + '\n';
    }
    return text;
}

std::string tapeAsCsv(const std::vector<const TapeRow*>& rows)
{
    std::string text = "\xEF\xBB\xBF" + joined(tapeColumnTitles(), ';', csvField) + "\r\n";
    for (const TapeRow* row : rows) {
        text += joined(tapeFields(*row), ';', csvField) + "\r\n";
    }
    return text;
}
