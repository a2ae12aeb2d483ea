// Decimal digits of a double's exact binary value: the ground every rounding decision stands on.
#pragma once

#include <cstdint>

// A finite double as at most 18 significant decimal digits: the exact binary value rounded
// (correctly, ties to even) to 18 significant digits, on which every rounding decision
// of the formatters is made.
// value = ±d[0].d[1]d[2]...d[count-1] × 10^exponent; trailing zeros are never held.
struct DecimalDigits final {
    static constexpr int32_t kMaxDigits = 18;

    bool negative = false;
    int32_t count = 0;            // significant digits held; 0 means the value is zero
    int32_t exponent = 0;         // decimal exponent of digits[0]
    char digits[kMaxDigits] = {}; // '0' to '9'

    bool isZero() const { return count == 0; }
};

// The 18 significant digits of a finite value (infinity and NaN are the caller's business).
// Locale-independent.
DecimalDigits toDecimalDigits(double value);

// Rounds to at most `keep` significant digits, halves away from zero, deciding on the digits
// held (no floating-point arithmetic). keep <= 0 rounds at or above the first digit: with
// keep == 0 a first digit of 5 or more becomes 1 × 10^(exponent + 1), anything else zero.
// A carry can raise the exponent (9.99 -> 10); trailing zeros are dropped afterwards.
void roundToSignificant(DecimalDigits& number, int32_t keep);
