// Cleaning copied amounts: whitespace at the ends, and for the bookkeeper's option currency
// marks and blank-grouped thousands.
#include "calc/ClipboardAmount.h"

#include <array>

namespace {

// UTF-8 byte sequences, compared whole at the ends of a byte string, so lengths below are counted
// in bytes, not characters.
constexpr std::string_view NoBreakSpace = "\xC2\xA0";           // U+00A0
constexpr std::string_view NarrowNoBreakSpace = "\xE2\x80\xAF"; // U+202F
constexpr std::string_view EuroSign = "\xE2\x82\xAC";           // U+20AC
constexpr std::string_view EuroLetters = "EUR";

// The length of the blank at the start of the text, 0 when there is none.
std::size_t leadingSpace(std::string_view text, bool withLineBreaks)
{
    if (text.empty()) {
        return 0;
    }
    const char first = text.front();
    // Tabs and line breaks count only when withLineBreaks is set; regroupBlanks passes false, so a
    // tab or line break between digits is never turned into a group separator.
    if (first == ' ' || (withLineBreaks && (first == '\t' || first == '\r' || first == '\n'))) {
        return 1;
    }
    // Multi-byte blanks return their full byte length, so callers step over the whole sequence and
    // never split it.
    for (const std::string_view wide : {NoBreakSpace, NarrowNoBreakSpace}) {
        if (text.starts_with(wide)) {
            return wide.size();
        }
    }
    return 0;
}

std::size_t trailingSpace(std::string_view text, bool withLineBreaks)
{
    if (text.empty()) {
        return 0;
    }
    const char last = text.back();
    if (last == ' ' || (withLineBreaks && (last == '\t' || last == '\r' || last == '\n'))) {
        return 1;
    }
    for (const std::string_view wide : {NoBreakSpace, NarrowNoBreakSpace}) {
        if (text.ends_with(wide)) {
            return wide.size();
        }
    }
    return 0;
}

std::string_view trimmedView(std::string_view text)
{
    // Each pass strips one blank, and the loop runs until none is left, so mixed runs such as a
    // space, a no-break space and a tab all go.
    while (const std::size_t length = leadingSpace(text, true)) {
        text.remove_prefix(length);
    }
    while (const std::size_t length = trailingSpace(text, true)) {
        text.remove_suffix(length);
    }
    return text;
}

// One currency mark at either end, and the whitespace beside it.
std::string_view withoutCurrency(std::string_view text)
{
    // Only the first mark found at the start is removed, then the blanks beside it are trimmed: "€
    // 12,50" becomes "12,50"; the end is handled the same way below.
    for (const std::string_view mark : {EuroSign, EuroLetters}) {
        if (text.starts_with(mark)) {
            text = trimmedView(text.substr(mark.size()));
            break;
        }
    }
    for (const std::string_view mark : {EuroSign, EuroLetters}) {
        if (text.ends_with(mark)) {
            text = trimmedView(text.substr(0, text.size() - mark.size()));
            break;
        }
    }
    return text;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Blank groups between two digits written with the region's separator.
std::string regroupBlanks(std::string_view text, char groupSeparator)
{
    std::string regrouped;
    regrouped.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // A blank becomes the separator only between two digits. In "1 234,56" with '.', the blank
        // follows '1' and precedes '2', giving "1.234,56". In "12  34" neither blank has digits on
        // both sides, so both stay.
        const std::size_t blank = leadingSpace(text.substr(i), false);
        if (blank != 0 && !regrouped.empty() && isDigit(regrouped.back()) &&
            i + blank < text.size() && isDigit(text[i + blank])) {
            regrouped += groupSeparator;
            i += blank;
            continue;
        }
        // Every other byte is copied unchanged, one at a time, including the bytes of a no-break
        // space that is not between digits.
        regrouped += text[i];
        ++i;
    }
    return regrouped;
}

} // namespace

std::string cleanClipboardAmount(std::string_view text, const ClipboardCleaning& cleaning)
{
    // Trimming happens for every caller; the bookkeeping steps below also assume the text has no
    // blanks at its ends.
    text = trimmedView(text);
    if (!cleaning.bookkeeping) {
        return std::string(text);
    }
    text = withoutCurrency(text);
    // A '\0' separator skips regrouping, so with bookkeeping on but no region separator, only the
    // currency marks are removed.
    if (cleaning.groupSeparator == '\0') {
        return std::string(text);
    }
    return regroupBlanks(text, cleaning.groupSeparator);
}
