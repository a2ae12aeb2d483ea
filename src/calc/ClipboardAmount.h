// Amounts as they are copied from spreadsheets, web pages and invoices, made readable before
// the field's rules or the number conversion see them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct ClipboardCleaning {
    // The bookkeeper's option: currency marks at the ends and blank-grouped thousands too.
    bool bookkeeping = false;
    // The region's thousands separator that blank groups become; '\0' leaves them alone.
    char groupSeparator = '\0';
};

// More characters than any amount, its currency and its blanks can take: a longer clipboard
// text is no amount and is let go unread.
inline constexpr std::size_t ClipboardAmountLimit = 1000;

// Removes blanks, tabs, line breaks and (narrow) no-break spaces at both ends. With
// `bookkeeping` on, also a "€" or "EUR" at either end (with or without a blank between), and
// a blank, no-break or narrow no-break space between two digits becomes `groupSeparator`
// ("1 234,56" -> "1.234,56"), so that the grouped reading still judges each group.
// Text in UTF-8; what is still not a number is left for the conversion to refuse.
std::string cleanClipboardAmount(std::string_view text, const ClipboardCleaning& cleaning);
