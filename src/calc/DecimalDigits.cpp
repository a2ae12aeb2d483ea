// Decimal digits of a double's exact binary value, rounded to 18 and then fewer digits.
#include "calc/DecimalDigits.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

// Integers below 10^15 are exact in a double and have at most 15 digits, so their digits
// come from integer arithmetic; this is the common case of amounts and skips to_chars.
bool tryIntegerDigits(double magnitude, DecimalDigits& number)
{
    if (!(magnitude < 1e15) || magnitude != std::floor(magnitude)) {
        return false;
    }
    auto integer = static_cast<uint64_t>(magnitude);
    char reversed[DecimalDigits::kMaxDigits];
    int32_t length = 0;
    while (integer != 0) {
        reversed[length++] = static_cast<char>('0' + integer % 10);
        integer /= 10;
    }
    number.exponent = length - 1;
    int32_t trailingZeros = 0;
    while (trailingZeros < length && reversed[trailingZeros] == '0') {
        ++trailingZeros;
    }
    number.count = length - trailingZeros;
    for (int32_t i = 0; i < number.count; ++i) {
        number.digits[i] = reversed[length - 1 - i];
    }
    return true;
}

} // namespace

DecimalDigits toDecimalDigits(double value)
{
    DecimalDigits number;
    number.negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (magnitude == 0 || tryIntegerDigits(magnitude, number)) {
        return number;
    }

    // "d.ddddddddddddddddde±x": the exact value correctly rounded to 18 significant digits.
    char text[40];
    const std::to_chars_result result =
        std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific,
                      DecimalDigits::kMaxDigits - 1);
    const char* const end = result.ptr;
    number.digits[0] = text[0];
    std::memcpy(number.digits + 1, text + 2, DecimalDigits::kMaxDigits - 1);

    const char* cursor = text + 2 + (DecimalDigits::kMaxDigits - 1) + 1; // past the 'e'
    const bool negativeExponent = *cursor == '-';
    int32_t exponent = 0;
    for (++cursor; cursor != end; ++cursor) {
        exponent = exponent * 10 + (*cursor - '0');
    }
    number.exponent = negativeExponent ? -exponent : exponent;

    number.count = DecimalDigits::kMaxDigits;
    while (number.digits[number.count - 1] == '0') {
        --number.count;
    }
    return number;
}

void roundToSignificant(DecimalDigits& number, int32_t keep)
{
    if (keep >= number.count) {
        return;
    }
    if (keep < 0) {
        number.count = 0;
        return;
    }

    const bool roundUp = number.digits[keep] >= '5';
    number.count = keep;
    if (roundUp) {
        int32_t position = keep - 1;
        while (position >= 0 && number.digits[position] == '9') {
            --position;
        }
        if (position < 0) {
            // All kept digits were 9 (or none were kept): the value becomes 1 × 10^(exponent+1).
            number.digits[0] = '1';
            number.count = 1;
            ++number.exponent;
            return;
        }
        ++number.digits[position];
        number.count = position + 1;
    }
    while (number.count > 0 && number.digits[number.count - 1] == '0') {
        --number.count;
    }
}
