// Number to text: the plain form and the form by the decimals setting (FormatAmount).
#include "calc/DecimalDigits.h"
#include "calc/VatMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kSignificantDigits = 15;
constexpr int32_t kMaxDecimals = 18;
// Fixed notation holds at most 15 integer digits and starts at 0.0001.
constexpr int32_t kMaxFixedExponent = kSignificantDigits - 1;
constexpr int32_t kMinFixedExponent = -4;

// Longest text: "-" + 15 integer digits + separator + 18 decimals = 35 characters.
constexpr size_t kBufferSize = 48;

std::string nonFiniteText(double value)
{
    if (std::isnan(value)) {
        return "NAN";
    }
    return value < 0 ? "-INF" : "INF";
}

char* writeUnsigned(char* out, uint32_t value, int32_t minDigits)
{
    char reversed[12];
    int32_t length = 0;
    do {
        reversed[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (; minDigits > length; --minDigits) {
        *out++ = '0';
    }
    while (length > 0) {
        *out++ = reversed[--length];
    }
    return out;
}

// "1,234E-5": the first digit, further digits after the separator, and the exponent with at
// least minExponentDigits digits.
char* writeScientific(char* out, const DecimalDigits& number, char separator,
                      int32_t minExponentDigits)
{
    if (number.negative) {
        *out++ = '-';
    }
    *out++ = number.digits[0];
    if (number.count > 1) {
        *out++ = separator;
        out = std::copy(number.digits + 1, number.digits + number.count, out);
    }
    *out++ = 'E';
    if (number.exponent < 0) {
        *out++ = '-';
    }
    const auto exponent = static_cast<uint32_t>(std::abs(number.exponent));
    return writeUnsigned(out, exponent, minExponentDigits);
}

// Fixed notation of a non-zero value with exponent <= 14: integer digits ("0" below 1), then,
// when decimals > 0, the separator and exactly that many decimals, zeros filling in; with
// decimals < 0 all remaining digits and no separator when none remain.
char* writeFixed(char* out, const DecimalDigits& number, char separator, int32_t decimals)
{
    if (number.negative) {
        *out++ = '-';
    }
    if (number.exponent >= 0) {
        const int32_t integerDigits = number.exponent + 1;
        const int32_t held = std::min(integerDigits, number.count);
        out = std::copy(number.digits, number.digits + held, out);
        out = std::fill_n(out, integerDigits - held, '0');
    } else {
        *out++ = '0';
    }

    // The digit worth 10^-p is digits[exponent + p].
    int32_t last = decimals;
    if (decimals < 0) {
        last = number.count - 1 - number.exponent; // the last held digit's place
        if (last <= 0) {
            return out;
        }
    }
    if (last == 0) {
        return out;
    }
    *out++ = separator;
    for (int32_t place = 1; place <= last; ++place) {
        const int32_t index = number.exponent + place;
        *out++ = (index >= 0 && index < number.count) ? number.digits[index] : '0';
    }
    return out;
}

} // namespace

std::string FormatPlain(double value, char decimalSeparator)
{
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    DecimalDigits number = toDecimalDigits(value);
    if (number.isZero()) {
        return "0";
    }
    roundToSignificant(number, kSignificantDigits);

    char buffer[kBufferSize];
    char* end = nullptr;
    if (number.exponent >= kMinFixedExponent && number.exponent <= kMaxFixedExponent) {
        end = writeFixed(buffer, number, decimalSeparator, -1);
    } else {
        end = writeScientific(buffer, number, decimalSeparator, 0);
    }
    return std::string(buffer, end);
}

namespace {

// The body of both amount forms. Commercially, halves are judged on the 15 digits the plain
// form shows, not on the binary value's further digits.
std::string formatRounded(double value, int32_t round, char decimalSeparator, bool commercial)
{
    if (round < 0) {
        return FormatPlain(value, decimalSeparator);
    }
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    const int32_t decimals = std::min(round, kMaxDecimals);

    DecimalDigits number = toDecimalDigits(value);
    if (commercial && !number.isZero()) {
        roundToSignificant(number, kSignificantDigits);
    }
    if (!number.isZero()) {
        // Keep the digits down to 10^-decimals, but no more than 15.
        const int32_t keep = std::min(kSignificantDigits, number.exponent + 1 + decimals);
        roundToSignificant(number, keep);
    }

    char buffer[kBufferSize];
    char* end = buffer;
    if (number.isZero()) {
        *end++ = '0';
        if (decimals > 0) {
            *end++ = decimalSeparator;
            end = std::fill_n(end, decimals, '0');
        }
    } else if (number.exponent > kMaxFixedExponent) {
        const int32_t minExponentDigits = decimals <= 4 ? decimals : 0;
        end = writeScientific(buffer, number, decimalSeparator, minExponentDigits);
    } else {
        end = writeFixed(buffer, number, decimalSeparator, decimals);
    }
    return std::string(buffer, end);
}

} // namespace

std::string FormatAmount(double value, int32_t round, char decimalSeparator)
{
    return formatRounded(value, round, decimalSeparator, false);
}

std::string formatAmountCommercial(double value, int32_t round, char decimalSeparator)
{
    return formatRounded(value, round, decimalSeparator, true);
}
