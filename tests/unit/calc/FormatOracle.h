// An independent, slow reference for FormatPlain and FormatAmount, used to test them on
// many values: it works on the double's complete decimal expansion with place values.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>

namespace oracle {

// A decimal number as digits by place: digit[p] is the digit worth 10^p.
struct Decimal {
    bool negative = false;
    std::map<int, int> digit; // only non-zero digits

    bool isZero() const { return digit.empty(); }
    int Top() const { return digit.rbegin()->first; }
};

// The exact expansion of a finite double, shortened to its first 25 significant digits plus
// a sticky 1 in the 26th place when anything non-zero follows: enough to round it to 18
// digits exactly as the complete expansion (at most 767 digits) would be rounded.
inline Decimal exactDecimal(double value)
{
    constexpr size_t kKept = 25;
    char text[1024];
    const auto result = std::to_chars(text, text + sizeof text, std::fabs(value),
                                      std::chars_format::scientific, 770);
    const std::string s(text, result.ptr);
    const size_t e = s.find('e');
    const int exponent = std::stoi(s.substr(e + 1));
    const std::string digits = s.substr(0, 1) + s.substr(2, e - 2);
    Decimal number;
    number.negative = std::signbit(value);
    for (size_t i = 0; i < digits.size() && i < kKept; ++i) {
        if (digits[i] != '0') {
            number.digit[exponent - static_cast<int>(i)] = digits[i] - '0';
        }
    }
    if (digits.find_first_not_of('0', kKept) != std::string::npos) {
        number.digit[exponent - static_cast<int>(kKept)] = 1;
    }
    return number;
}

// Adds 10^place to the magnitude.
inline void addUnit(Decimal& number, int place)
{
    for (;; ++place) {
        const int value = number.digit.count(place) ? number.digit[place] + 1 : 1;
        if (value < 10) {
            number.digit[place] = value;
            return;
        }
        number.digit.erase(place);
    }
}

// Drops every digit below `place`, rounding by `halfUp` (halves away from zero) or to even.
inline void roundAtPlace(Decimal& number, int place, bool halfUp)
{
    // Compare the dropped part with half a unit of 10^place.
    int comparison = 0; // -1 below half, 0 exactly half, +1 above
    bool any = false;
    for (auto it = number.digit.begin(); it != number.digit.end() && it->first < place; ++it) {
        any = true;
    }
    if (!any) {
        return;
    }
    const int first = place - 1;
    const int firstDigit = number.digit.count(first) ? number.digit[first] : 0;
    bool restNonZero = false;
    for (auto it = number.digit.begin(); it != number.digit.end() && it->first < first; ++it) {
        restNonZero = true;
    }
    if (firstDigit > 5 || (firstDigit == 5 && restNonZero)) {
        comparison = 1;
    } else if (firstDigit == 5) {
        comparison = 0;
    } else {
        comparison = -1;
    }
    number.digit.erase(number.digit.begin(), number.digit.lower_bound(place));
    const int kept = number.digit.count(place) ? number.digit[place] : 0;
    const bool up = comparison > 0 || (comparison == 0 && (halfUp || kept % 2 == 1));
    if (up) {
        addUnit(number, place);
    }
}

// The exact value rounded to 18 significant digits (ties to even: the exact value's own
// rounding), as every rounding decision is judged on.
inline Decimal toEighteenDigits(double value)
{
    Decimal number = exactDecimal(value);
    if (!number.isZero()) {
        roundAtPlace(number, number.Top() - 17, false);
    }
    return number;
}

inline std::string digitsBetween(const Decimal& number, int from, int to) // places from >= p >= to
{
    std::string s;
    for (int p = from; p >= to; --p) {
        s += static_cast<char>('0' + (number.digit.count(p) ? number.digit.at(p) : 0));
    }
    return s;
}

inline std::string expectedScientific(const Decimal& number, char separator, int minExponentDigits)
{
    const int top = number.Top();
    const int bottom = number.digit.begin()->first;
    std::string s = number.negative ? "-" : "";
    s += digitsBetween(number, top, top);
    if (bottom < top) {
        s += separator + digitsBetween(number, top - 1, bottom);
    }
    std::string exponent = std::to_string(std::abs(top));
    while (static_cast<int>(exponent.size()) < minExponentDigits) {
        exponent = "0" + exponent;
    }
    return s + "E" + (top < 0 ? "-" : "") + exponent;
}

// The plain form of a finite value given by its 18 digits.
inline std::string expectedPlain(Decimal number, char separator)
{
    if (number.isZero()) {
        return "0";
    }
    roundAtPlace(number, number.Top() - 14, true);
    const int top = number.Top();
    if (top < -4 || top > 14) {
        return expectedScientific(number, separator, 0);
    }
    const int bottom = number.digit.begin()->first;
    std::string s = number.negative ? "-" : "";
    s += digitsBetween(number, std::max(top, 0), 0);
    if (bottom < 0) {
        s += separator + digitsBetween(number, -1, bottom);
    }
    return s;
}

// FormatAmount of a finite value given by its 18 digits.
inline std::string expectedAmount(Decimal number, int32_t round, char separator)
{
    if (round < 0) {
        return expectedPlain(number, separator);
    }
    const int decimals = std::min(round, 18);
    if (!number.isZero()) {
        roundAtPlace(number, std::max(-decimals, number.Top() - 14), true);
    }
    if (!number.isZero() && number.Top() > 14) {
        return expectedScientific(number, separator, decimals >= 1 && decimals <= 4 ? decimals : 0);
    }
    std::string s = (number.negative && !number.isZero()) ? "-" : "";
    s += digitsBetween(number, number.isZero() ? 0 : std::max(number.Top(), 0), 0);
    if (decimals > 0) {
        s += separator + digitsBetween(number, -1, -decimals);
    }
    return s;
}

inline std::string nonFinite(double value)
{
    if (std::isnan(value)) {
        return "NAN";
    }
    return value < 0 ? "-INF" : "INF";
}

inline std::string expectedPlain(double value, char separator)
{
    return std::isfinite(value) ? expectedPlain(toEighteenDigits(value), separator)
                                : nonFinite(value);
}

inline std::string expectedAmount(double value, int32_t round, char separator)
{
    return std::isfinite(value) ? expectedAmount(toEighteenDigits(value), round, separator)
                                : nonFinite(value);
}

} // namespace oracle
