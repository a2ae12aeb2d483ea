// Number handling of the calculator: text to number, the VAT
// formulas, and number to text. Standard C++ only, locale-independent: the decimal separator
// is always an argument, never read from LC_NUMERIC.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Reads a number typed into a calculator field. Accepts exactly: blanks (' ' only), an
// optional '+' or '-', digits optionally followed by `decimalSeparator` and more digits (at
// least one digit or the separator: "," reads 0, "12," reads 12), an optional exponent 'E' or
// 'e' with optional sign and digits ("12E", "12E+" read 12), blanks, end of text.
// No thousands separator, no other separator. The result is the correctly rounded double of
// the decimal text, however many digits it has.
// Out of range: a value whose rounded magnitude exceeds the largest double (e.g. "1E400", or
// 400 typed digits) throws EConvertError like any malformed text; a value too small for the
// smallest subnormal reads as (signed) zero, which is its correctly rounded double.
// Throws EConvertError("'<text>' ist kein gültiger Gleitkommawert").
double ParseNumber(std::string_view text, char decimalSeparator);

// The plain form: 15 significant digits (halves away from zero, judged on the value's first
// 18 significant digits), trailing zeros dropped; fixed notation for magnitudes from 0.0001
// with at most 15 integer digits, otherwise "1,234E-5" / "2E15". Zero is "0" without a sign.
// Infinity and NaN (no formula yields them from field input) are written "INF", "-INF", "NAN".
std::string FormatPlain(double value, char decimalSeparator);

// A result by the decimals setting `round`: -1 is the plain form; 0 to 18 decimals (above 18
// counts as 18) rounded halves away from zero to no more than 15 significant digits, judged
// on the first 18 significant digits, written in fixed notation with exactly that many
// decimals ("119,00", "0,00" without a minus sign); more than 15 integer digits are written
// in the plain form with the exponent padded to at least `round` digits for 1 to 4 ("1E015").
// Values below -1, which only a hand-edited configuration file produces, count as -1.
// Infinity and NaN are written as FormatPlain writes them.
std::string FormatAmount(double value, int32_t round, char decimalSeparator);

// The integer part of a formatted amount grouped in threes by `groupSeparator`
// ("1469135,79" -> "1.469.135,79", "-1234" -> "-1.234"); a text in exponent form, "INF",
// "-INF" and "NAN" come back unchanged.
std::string groupThousands(std::string_view amountText, char decimalSeparator, char groupSeparator);

// ParseNumber that also reads an integer part grouped in threes by `groupSeparator`
// (the first group 1 to 3 digits, every later one exactly 3); ungrouped texts read as
// ParseNumber reads them; a misplaced separator throws EConvertError like any malformed
// text. An exponent is allowed only on an ungrouped number.
// A first group that begins with 0 ("0.123") is misplaced too: nobody groups a leading zero,
// and it is far more likely a decimal point typed by mistake. A group separator that the
// plain form uses itself (a digit, a sign, a blank, 'E', the decimal separator) groups
// nothing: the text reads as ParseNumber reads it.
double parseGroupedNumber(std::string_view text, char decimalSeparator, char groupSeparator);

// FormatAmount with commercial rounding: the value is first rounded to 15 significant
// digits (the digits the plain form shows), and that decimal number is then rounded to
// `round` decimals with halves away from zero. Otherwise as FormatAmount.
std::string formatAmountCommercial(double value, int32_t round, char decimalSeparator);

// The VAT formulas, computed in 80-bit extended precision with the extended constant 0.01
// in the documented order, rounded once to double at the end. Rates are in
// percent (19 means 19 %); in the first four the rate comes first.

// (0.01 × rate + 1) × net.
double GrossFromNet(double rate, double net);
// (0.01 × rate) × net.
double VatFromNet(double rate, double net);
// (1 / (0.01 × rate + 1)) × gross; throws EZeroDivide when the factor is exactly zero
// (rate -100).
double NetFromGross(double rate, double gross);
// gross − NetFromGross(rate, gross), subtracting the double result; throws as NetFromGross.
double VatFromGross(double rate, double gross);
// (gross / net − 1) × 100. The caller guarantees net != 0; a zero net throws EZeroDivide.
double RateFromAmounts(double net, double gross);
