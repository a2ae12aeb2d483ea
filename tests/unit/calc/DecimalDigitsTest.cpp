// DecimalDigits: the 18-digit expansion of a double and the digit rounding built on it.
#include "calc/DecimalDigits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Only the first count characters of digits are held, so comparing this string checks the digits
// and their count together.
std::string heldDigits(const DecimalDigits& number)
{
    return std::string(number.digits, number.digits + number.count);
}

// An expected expansion: the exponent is the power of ten of the first digit, so 0.1 expands to
// 1.00000000000000006 × 10^-1, written as "100000000000000006" and -1.
struct ExpansionCase {
    double value;
    const char* digits; // trailing zeros dropped
    int32_t exponent;
};

// GoogleTest prints a failing parameter with this; the hexfloat form shows the exact binary value
// the decimal one hides.
void PrintTo(const ExpansionCase& c, std::ostream* out)
{
    *out << std::hexfloat << c.value << std::defaultfloat << " (" << c.value << ")";
}

class ToDecimalDigitsCases : public testing::TestWithParam<ExpansionCase> {};

// The exact binary value is cut to 18 digits with rounding: 1000.005 is 1000.00499999999999|95...,
// the 19th digit 9 rounds the last 9 up and the carry leaves 1000.00500000000000, held as
// "1000005".
TEST_P(ToDecimalDigitsCases, HoldsTheExactValueRoundedToEighteenDigits)
{
    const DecimalDigits number = toDecimalDigits(GetParam().value);
    EXPECT_EQ(heldDigits(number), GetParam().digits);
    EXPECT_EQ(number.exponent, GetParam().exponent);
    EXPECT_EQ(number.negative, GetParam().value < 0);
}

INSTANTIATE_TEST_SUITE_P(Values, ToDecimalDigitsCases,
                         testing::ValuesIn(std::vector<ExpansionCase>{
                             {0.1, "100000000000000006", -1},   // 0.1000000000000000055511...
                             {-1.005, "100499999999999989", 0}, // 1.00499999999999989341...
                             {1000.005, "1000005", 3},          // 1000.0049999999999954525...
                             {0.125, "125", -1},                // exact
                             {119, "119", 2},                   // integers take the integer path
                             {1000, "1", 3},                    //
                             {999999999999999, "999999999999999", 14},
                             {1e15, "1", 15},
                             {9007199254740993.0, "9007199254740992", 15},
                             {1e23, "999999999999999916", 22}, // 99999999999999991611392
                             {std::numeric_limits<double>::denorm_min(), "494065645841246544",
                              -324},
                             {std::numeric_limits<double>::max(), "179769313486231571", 308},
                         }));

TEST(toDecimalDigits, ZeroHoldsNoDigitsButKeepsItsSign)
{
    EXPECT_TRUE(toDecimalDigits(0.0).isZero());
    EXPECT_FALSE(toDecimalDigits(0.0).negative);
    EXPECT_TRUE(toDecimalDigits(-0.0).isZero());
    EXPECT_TRUE(toDecimalDigits(-0.0).negative);
}

// keep is the number of significant digits kept; zero or less rounds at a place above the first
// digit.
struct RoundingCase {
    const char* digits;
    int32_t exponent;
    int32_t keep;
    const char* rounded; // empty: zero
    int32_t roundedExponent;
};

void PrintTo(const RoundingCase& c, std::ostream* out)
{
    *out << c.digits << "E" << c.exponent << " keep " << c.keep;
}

class RoundToSignificantCases : public testing::TestWithParam<RoundingCase> {};

TEST_P(RoundToSignificantCases, RoundsHalvesAwayFromZero)
{
    const RoundingCase& c = GetParam();
    DecimalDigits number;
    number.count = static_cast<int32_t>(std::char_traits<char>::length(c.digits));
    std::char_traits<char>::copy(number.digits, c.digits, number.count);
    number.exponent = c.exponent;

    // Rounds in place; when the result is zero its exponent is not checked.
    roundToSignificant(number, c.keep);
    EXPECT_EQ(heldDigits(number), c.rounded);
    if (!number.isZero()) {
        EXPECT_EQ(number.exponent, c.roundedExponent);
    }
}

// With keep 0, "5" at 10^-3 rounds at 10^-2: the dropped 5 is a half and goes up to 1 × 10^-2,
// while 0.0049 falls to zero; "124999999999999999" is judged once on its third digit, so no double
// rounding lifts it to 13.
INSTANTIATE_TEST_SUITE_P(Cases, RoundToSignificantCases,
                         testing::ValuesIn(std::vector<RoundingCase>{
                             {"125", -1, 2, "13", -1},
                             {"124999999999999999", -1, 2, "12", -1},
                             {"999", 0, 2, "1", 1},   // carry through every digit
                             {"1204", 0, 3, "12", 0}, // trailing zero dropped
                             {"1296", 0, 3, "13", 0},
                             {"12", 0, 5, "12", 0}, // fewer digits than kept
                             {"5", -3, 0, "1", -2}, // rounding above the first digit
                             {"49", -3, 0, "", 0},
                             {"9", -3, -1, "", 0},
                         }));

} // namespace
