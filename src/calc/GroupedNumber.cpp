// Thousands separators: grouping a formatted amount, and reading a grouped one back.
#include "calc/NumberFailure.h"
#include "calc/VatMath.h"
#include "common/Exceptions.h"

#include <string>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Characters that the plain form uses itself cannot also separate groups.
bool groupsAnything(char decimalSeparator, char groupSeparator)
{
    return groupSeparator != decimalSeparator && !isDigit(groupSeparator) &&
           groupSeparator != '+' && groupSeparator != '-' && groupSeparator != ' ' &&
           groupSeparator != 'E' && groupSeparator != 'e' && groupSeparator != '\0';
}

} // namespace

std::string groupThousands(std::string_view amountText, char decimalSeparator, char groupSeparator)
{
    if (amountText.find_first_of("EeIN") != std::string_view::npos) {
        return std::string(amountText); // exponent form, INF, -INF, NAN
    }
    size_t begin = 0;
    while (begin < amountText.size() && !isDigit(amountText[begin])) {
        if (amountText[begin] == decimalSeparator) {
            return std::string(amountText); // no integer digits to group
        }
        ++begin;
    }
    size_t end = begin;
    while (end < amountText.size() && isDigit(amountText[end])) {
        ++end;
    }
    const size_t digits = end - begin;
    if (digits <= 3) {
        return std::string(amountText);
    }
    std::string grouped;
    grouped.reserve(amountText.size() + digits / 3);
    grouped.append(amountText.substr(0, begin));
    for (size_t i = 0; i < digits; ++i) {
        if (i != 0 && (digits - i) % 3 == 0) {
            grouped += groupSeparator;
        }
        grouped += amountText[begin + i];
    }
    grouped.append(amountText.substr(end));
    return grouped;
}

double parseGroupedNumber(std::string_view text, char decimalSeparator, char groupSeparator)
{
    if (!groupsAnything(decimalSeparator, groupSeparator) ||
        text.find(groupSeparator) == std::string_view::npos) {
        return ParseNumber(text, decimalSeparator);
    }
    // blanks, sign, d{1,3} (sep ddd)+, [decimal separator digits], blanks: nothing else.
    const size_t size = text.size();
    size_t i = 0;
    while (i < size && text[i] == ' ') {
        ++i;
    }
    std::string plain(text.substr(0, i));
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        plain += text[i++];
    }
    size_t firstGroup = 0;
    while (i < size && isDigit(text[i])) {
        plain += text[i++];
        ++firstGroup;
    }
    if (firstGroup == 0 || firstGroup > 3 || text[i - firstGroup] == '0') {
        throwNotANumber(text);
    }
    size_t groups = 0;
    while (i < size && text[i] == groupSeparator) {
        ++i;
        size_t groupDigits = 0;
        while (i < size && isDigit(text[i])) {
            plain += text[i++];
            ++groupDigits;
        }
        if (groupDigits != 3) {
            throwNotANumber(text);
        }
        ++groups;
    }
    if (groups == 0) {
        throwNotANumber(text); // the separator stands somewhere after the integer part
    }
    if (i < size && text[i] == decimalSeparator) {
        plain += text[i++];
        while (i < size && isDigit(text[i])) {
            plain += text[i++];
        }
    }
    while (i < size && text[i] == ' ') {
        plain += text[i++];
    }
    if (i != size) {
        throwNotANumber(text); // an exponent, a second separator, any other character
    }
    try {
        return ParseNumber(plain, decimalSeparator);
    } catch (const EConvertError&) {
        throwNotANumber(text); // named by the text as it was given, not as rewritten
    }
}
