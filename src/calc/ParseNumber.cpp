// Text to number: the strict grammar of a calculator field, converted with correct rounding.
#include "calc/NumberFailure.h"
#include "calc/VatMath.h"
#include "common/Exceptions.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace {

// Decimal exponents (of the first significant digit) beyond these are certainly out of the
// double range: the largest double is below 1.8E308, half the smallest subnormal above 2.4E-324.
constexpr int64_t kOverflowExponent = 309;
constexpr int64_t kUnderflowExponent = -325;
// Typed exponents saturate here; far beyond any meaningful value, far below int64 overflow.
constexpr int64_t kExponentCap = 1'000'000'000;
// Texts whose normalized form fits this buffer are converted without allocating.
constexpr size_t kStackBufferSize = 96;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void throwNotANumber(std::string_view text)
{
    std::string message;
    message.reserve(text.size() + 40);
    message += '\'';
    message += text;
    message += "' ist kein gültiger Gleitkommawert";
    throw EConvertError(message);
}

namespace {

[[noreturn]] void failParse(std::string_view text)
{
    throwNotANumber(text);
}

// The significant digits of the mantissa, possibly split by the separator.
struct Significand {
    std::string_view first;  // digits before the separator (leading zeros removed)
    std::string_view second; // digits after it
};

// Writes "[-]d.ddde<exponent>" for std::from_chars, which wants '.' and is locale-independent.
char* writeNormalized(char* out, bool negative, Significand digits, int64_t exponent)
{
    if (negative) {
        *out++ = '-';
    }
    std::string_view head = digits.first.empty() ? digits.second : digits.first;
    std::string_view tail = digits.first.empty() ? std::string_view() : digits.second;
    *out++ = head.front();
    *out++ = '.';
    for (size_t i = 1; i < head.size(); ++i) {
        *out++ = head[i];
    }
    for (char c : tail) {
        *out++ = c;
    }
    *out++ = 'e';
    return std::to_chars(out, out + 24, exponent).ptr;
}

} // namespace

double ParseNumber(std::string_view text, char decimalSeparator)
{
    const size_t size = text.size();
    size_t i = 0;
    while (i < size && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const size_t integerBegin = i;
    while (i < size && isDigit(text[i])) {
        ++i;
    }
    const size_t integerEnd = i;
    bool hasSeparator = false;
    size_t fractionBegin = i;
    if (i < size && text[i] == decimalSeparator) {
        hasSeparator = true;
        fractionBegin = ++i;
        while (i < size && isDigit(text[i])) {
            ++i;
        }
    }
    const size_t fractionEnd = i;
    if (integerBegin == integerEnd && !hasSeparator) {
        failParse(text);
    }
    int64_t typedExponent = 0;
    if (i < size && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < size && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        // No digits after "E" (or "E+") means the exponent 0: "12E" reads as 12.
        while (i < size && isDigit(text[i])) {
            if (typedExponent < kExponentCap) {
                typedExponent = typedExponent * 10 + (text[i] - '0');
            }
            ++i;
        }
        if (negativeExponent) {
            typedExponent = -typedExponent;
        }
    }
    while (i < size && text[i] == ' ') {
        ++i;
    }
    if (i != size) {
        failParse(text);
    }

    // Find the first significant digit and the decimal exponent it stands at.
    size_t first = integerBegin;
    while (first < integerEnd && text[first] == '0') {
        ++first;
    }
    Significand digits;
    int64_t exponent = 0;
    if (first < integerEnd) {
        digits.first = text.substr(first, integerEnd - first);
        digits.second = text.substr(fractionBegin, fractionEnd - fractionBegin);
        exponent = static_cast<int64_t>(integerEnd - first) - 1;
    } else {
        first = fractionBegin;
        while (first < fractionEnd && text[first] == '0') {
            ++first;
        }
        if (first == fractionEnd) {
            return negative ? -0.0 : 0.0;
        }
        digits.second = text.substr(first, fractionEnd - first);
        exponent = -static_cast<int64_t>(first - fractionBegin) - 1;
    }
    exponent += typedExponent;
    if (exponent >= kOverflowExponent) {
        failParse(text);
    }
    if (exponent <= kUnderflowExponent) {
        return negative ? -0.0 : 0.0;
    }

    // sign, digits, '.', 'e', exponent sign and digits
    const size_t length = 1 + digits.first.size() + digits.second.size() + 2 + 21;
    char stackBuffer[kStackBufferSize];
    std::string heapBuffer;
    char* buffer = stackBuffer;
    if (length > kStackBufferSize) {
        heapBuffer.resize(length);
        buffer = heapBuffer.data();
    }
    const char* const end = writeNormalized(buffer, negative, digits, exponent);

    double value = 0;
    const std::from_chars_result result = std::from_chars(buffer, end, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Overflow is a failure; an underflow's correctly rounded double is zero.
        if (exponent > 0) {
            failParse(text);
        }
        return negative ? -0.0 : 0.0;
    }
    if (result.ec != std::errc() || result.ptr != end) {
        failParse(text);
    }
    return value;
}
