/*
 * Totals the tape's net, share and gross columns per VAT rate from the texts the rows show. Each
 * amount is parsed back from its formatted text, added in long double per rate group, and written
 * out again with the same decimal and group separators. Rates that parse are grouped by numeric
 * value, so "19" and "19,00" share a group; rates that do not parse are grouped by their trimmed
 * text. Groups keep the order in which their rate first appears.
 */
#include "tape/TapeSums.h"

#include "calc/VatMath.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// A sum over amounts with up to 15 decimals in long double stays exact to its last decimal
// for any tape the cap allows.
constexpr int MaxDecimals = 15;

struct Shown {
    double value = 0;
    int decimals = 0;
};

// Drops the group separators, turns the decimal separator into '.', and needs from_chars to take
// the whole text as a finite number. decimals counts the digits after the point, at most 15. With
// ',' and '.', "1.234,50" becomes "1234.50": value 1234.5, 2 decimals.
std::optional<Shown> readShown(const std::string& text, char decimalSeparator, char group)
{
    // The program wrote these texts itself: a plain reading is enough, and fast enough to
    // add up a full tape at every new row.
    std::string plain;
    plain.reserve(text.size());
    for (const char c : text) {
        // With group '\0' nothing is skipped, so a text holding '\0' would make the parse fail
        // rather than be silently shortened.
        if (group != '\0' && c == group) {
            continue;
        }
        plain += c == decimalSeparator ? '.' : c;
    }
    Shown shown;
    const char* end = plain.data() + plain.size();
    const auto read = std::from_chars(plain.data(), end, shown.value);
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(shown.value)) {
        return std::nullopt;
    }
    if (const auto point = plain.find('.'); point != std::string::npos) {
        std::size_t end = point + 1;
        while (end < plain.size() && plain[end] >= '0' && plain[end] <= '9') {
            ++end;
        }
        shown.decimals = std::min(static_cast<int>(end - point - 1), MaxDecimals);
    }
    return shown;
}

// "19,00" -> "19", "7,50" -> "7,5": the rate as a reader names it.
std::string rateName(std::string rate, char decimalSeparator)
{
    const auto point = rate.find(decimalSeparator);
    // A text without the separator, or in exponent form, is returned unchanged, since dropping
    // zeros from "1,5e10" would change the number.
    if (point == std::string::npos || rate.find_first_of("eE") != std::string::npos) {
        return rate;
    }
    while (rate.size() > point + 1 && rate.back() == '0') {
        rate.pop_back();
    }
    // A separator left at the end goes too: "19,00" becomes "19," and then "19".
    if (rate.size() == point + 1) {
        rate.pop_back();
    }
    return rate;
}

// The running sum of one column in one group, together with the most decimals of any amount added.
// text() prints the sum with that many decimals, so 1,50 + 2 shows as "3,50".
struct Column {
    long double sum = 0;
    int decimals = 0;

    void add(const std::string& text, char decimalSeparator, char group)
    {
        // Text that does not parse adds nothing and does not widen decimals.
        if (const auto shown = readShown(text, decimalSeparator, group)) {
            sum += shown->value;
            decimals = std::max(decimals, shown->decimals);
        }
    }

    std::string text(char decimalSeparator, char group) const
    {
        char buffer[128];
        // The test is also true for -0.0, which is replaced by +0.0.
        const long double value = sum == 0 ? 0.0L : sum; // never "-0,00"
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                           std::chars_format::fixed, decimals);
        if (written.ec != std::errc()) {
            return "?";
        }
        std::string result(buffer, written.ptr);
        std::replace(result.begin(), result.end(), '.', decimalSeparator);
        // groupThousands gets the text with the decimal separator already in place.
        return group == '\0' ? result : groupThousands(result, decimalSeparator, group);
    }
};

struct RateGroup {
    std::string name;
    std::optional<double> value;
    Column net;
    Column share;
    Column gross;
};

} // namespace

std::vector<TapeRateSums> tapeSums(const std::deque<TapeRow>& rows, char decimalSeparator,
                                   char groupSeparator)
{
    std::vector<RateGroup> groups;
    for (const TapeRow& row : rows) {
        // "19" and "19,00" are one rate.
        const auto rate = readShown(row.rate, decimalSeparator, groupSeparator);
        const std::optional<double> value =
            rate ? std::optional<double>(rate->value) : std::nullopt;
        const std::string name = rateName(row.rate, decimalSeparator);
        auto group = std::find_if(groups.begin(), groups.end(), [&](const RateGroup& known) {
            // A parsed rate matches on value alone, so a rate written differently joins the first
            // group of that value and shows that group's name. An unparsed rate matches only
            // another unparsed one with the same trimmed text.
            return value ? known.value == value : (!known.value && known.name == name);
        });
        if (group == groups.end()) {
            groups.push_back({name, value, {}, {}, {}});
            // push_back can reallocate, so the iterator is taken anew from the end rather than
            // kept.
            group = groups.end() - 1;
        }
        group->net.add(row.net, decimalSeparator, groupSeparator);
        group->share.add(row.share, decimalSeparator, groupSeparator);
        group->gross.add(row.gross, decimalSeparator, groupSeparator);
    }
    std::vector<TapeRateSums> sums;
    for (const RateGroup& group : groups) {
        sums.push_back({group.name, group.net.text(decimalSeparator, groupSeparator),
                        group.share.text(decimalSeparator, groupSeparator),
                        group.gross.text(decimalSeparator, groupSeparator)});
    }
    return sums;
}

// One line per group, joined by '\n' with none after the last; no groups give an empty text.
std::string tapeSumsText(const std::vector<TapeRateSums>& sums)
{
    std::string text;
    for (const TapeRateSums& sum : sums) {
        if (!text.empty()) {
            text += '\n';
        }
        text += sum.rate + " %: Netto " + sum.net + " \xC2\xB7 MwSt " + sum.share +
                " \xC2\xB7 Brutto " + sum.gross;
    }
    return text;
}
