// FormatAmount: fixed decimals, the 15-digit limit, exponent padding and odd settings.
#include "LocaleGuard.h"
#include "calc/VatMath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// One FormatAmount call and its expected text; every case is run with ',' as the separator.
struct AmountCase {
    double value;
    // Decimals to write: -1 and below give the plain form, above 18 counts as 18, and when more
    // than 15 integer digits force the exponent form, 1 to 4 also set its minimum exponent width,
    // as 1e15 at 3 gives "1E015".
    int32_t round;
    const char* text; // with ',' as the separator
};

// The hexfloat form tells apart values such as 1.005 and their exact neighbours, which print the
// same in decimal.
void PrintTo(const AmountCase& c, std::ostream* out)
{
    *out << std::hexfloat << c.value << std::defaultfloat << " (" << c.value << "), round "
         << c.round << " -> \"" << c.text << '"';
}

class FormatAmountCases : public testing::TestWithParam<AmountCase> {};

// One body serves every instantiation below; only the suite names group the cases.
TEST_P(FormatAmountCases, WritesTheExpectedText)
{
    EXPECT_EQ(FormatAmount(GetParam().value, GetParam().round, ','), GetParam().text);
}

// The largest finite double takes the exponent form with 15 significant digits,
// "1,79769313486232E308".
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Halves are judged on the 18-digit expansion, not the shortest decimal: 1.005 is held as
// 1.00499999999999989, whose third decimal 4 rounds down to 1,00, while 0.005 is held just above
// the half and rounds up to 0,01.
INSTANTIATE_TEST_SUITE_P(twoDecimals, FormatAmountCases,
                         testing::ValuesIn(std::vector<AmountCase>{
                             {119, 2, "119,00"},
                             {0.125, 2, "0,13"},
                             {-0.125, 2, "-0,13"},
                             {0.005, 2, "0,01"}, // 0.005000000000000000104...
                             {-0.005, 2, "-0,01"},
                             {1.005, 2, "1,00"}, // 1.00499999999999989...
                             {2.675, 2, "2,67"}, // 2.67499999999999982...
                             {9.995, 2, "9,99"}, // 9.99499999999999922...
                             {0.995, 2, "0,99"}, // 0.994999999999999996 in 18 digits
                             {9.999, 2, "10,00"},
                             {-9.999, 2, "-10,00"},
                             {84.033613445378151, 2, "84,03"},
                             {0.00001234, 2, "0,00"},
                         }));

// Exactly 1000.00499999999999545..., which is 1000.00500000000000 in 18 digits: the half
// rounds up, where rounding the exact value (as printf does) would give 1000.00.
INSTANTIATE_TEST_SUITE_P(JudgedOnEighteenDigits, FormatAmountCases,
                         testing::ValuesIn(std::vector<AmountCase>{
                             {1000.005, 2, "1000,01"},
                             {-1000.005, 2, "-1000,01"},
                             {1000.255, 2, "1000,26"},
                             {154.0432705552345, 11, "154,04327055523"},
                             {154.0432705552345, 12, "154,043270555235"},
                             {154.0432705552345, 13, "154,0432705552350"},
                         }));

// Halves go away from zero, not to even: 0.0625 at three decimals becomes 0,063 and 2.5 at none
// becomes 3; a result below half a unit still writes every requested place, as 4.9e-5 gives
// 0,0000.
INSTANTIATE_TEST_SUITE_P(OtherDecimals, FormatAmountCases,
                         testing::ValuesIn(std::vector<AmountCase>{
                             {19.5, 0, "20"},
                             {2.5, 0, "3"},
                             {-2.5, 0, "-3"},
                             {0.49, 0, "0"},
                             {0.999, 0, "1"},
                             {0.96, 1, "1,0"},
                             {0.0625, 3, "0,063"},
                             {84.033613445378151, 4, "84,0336"},
                             {0.00001234, 5, "0,00001"},
                             {5e-5, 4, "0,0001"},
                             {4.9e-5, 4, "0,0000"},
                             {6e-19, 18, "0,000000000000000001"},
                             {-6e-19, 18, "-0,000000000000000001"},
                             {4e-19, 18, "0,000000000000000000"},
                         }));

// Rounding to zero leaves no minus sign behind.
INSTANTIATE_TEST_SUITE_P(Zero, FormatAmountCases,
                         testing::ValuesIn(std::vector<AmountCase>{
                             {-0.001, 2, "0,00"},
                             {-0.004999, 2, "0,00"},
                             {-0.4, 0, "0"},
                             {-1e-300, 18, "0,000000000000000000"},
                             {-0.0, 2, "0,00"},
                             {0.0, 0, "0"},
                         }));

// Never more than 15 significant digits; zeros fill the places beyond them.
INSTANTIATE_TEST_SUITE_P(FifteenDigits, FormatAmountCases,
                         testing::ValuesIn(std::vector<AmountCase>{
                             {84.033613445378151, 13, "84,0336134453782"},
                             {84.033613445378151, 14, "84,03361344537820"},
                             {84.033613445378151, 18, "84,033613445378200000"},
                             {123456789012.345678, 18, "123456789012,346000000000000000"},
                             {1.0 / 3, 18, "0,333333333333333000"},
                             {999999999999999.4, 2, "999999999999999,00"},
                             // 99999999999999.984375 rounds to 15 digits: 15 integer digits.
                             {99999999999999.99, 2, "100000000000000,00"},
                             {123456789012345.6, 0, "123456789012346"},
                             {123456789012345.6, 3, "123456789012346,000"},
                         }));

// More than 15 integer digits: the plain form, its exponent padded to `round` digits for 1..4.
INSTANTIATE_TEST_SUITE_P(ExponentForm, FormatAmountCases,
                         testing::ValuesIn(std::vector<AmountCase>{
                             {1e15, 0, "1E15"},
                             {1e15, 1, "1E15"},
                             {1e15, 2, "1E15"},
                             {1e15, 3, "1E015"},
                             {1e15, 4, "1E0015"},
                             {1e15, 5, "1E15"},
                             {-1e15, 3, "-1E015"},
                             {1.5e15, 3, "1,5E015"},
                             {1234567890123456.0, 4, "1,23456789012346E0015"},
                             {1e100, 3, "1E100"},
                             {1e100, 4, "1E0100"},
                             {kMax, 2, "1,79769313486232E308"},
                             {kMax, 4, "1,79769313486232E0308"},
                             // Rounding up to 16 integer digits switches to the exponent form.
                             {999999999999999.5, 0, "1E15"},
                             {999999999999999.5, 2, "1E15"},
                             {-999999999999999.5, 4, "-1E0015"},
                         }));

// Infinity and NaN are written as INF, -INF and NAN whatever the decimals, the plain form
// included.
INSTANTIATE_TEST_SUITE_P(nonFinite, FormatAmountCases,
                         testing::ValuesIn(std::vector<AmountCase>{
                             {kInfinity, 2, "INF"},
                             {-kInfinity, 0, "-INF"},
                             {std::numeric_limits<double>::quiet_NaN(), 18, "NAN"},
                             {kInfinity, -1, "INF"},
                         }));

// Values that reach the fixed form, the exponent form, both zeros, tiny magnitudes, infinity and a
// rounding into 16 integer digits, so the clamping tests below pass through each of those forms.
const std::vector<double> kSomeValues = {119.0,
                                         84.033613445378151,
                                         0.00001234,
                                         2e15,
                                         -7.5,
                                         0.0,
                                         -0.0,
                                         1e-300,
                                         6e-19,
                                         154.0432705552345,
                                         999999999999999.5,
                                         kInfinity,
                                         123456789012.345678};

// Every round of -1 or below, including the smallest int32_t, must give exactly FormatPlain for
// each value in the list.
TEST(FormatAmount, MinusOneAndBelowWriteThePlainForm)
{
    // Below -1 only a hand-edited configuration file can produce; it counts as -1.
    for (int32_t round : {-1, -2, -18, std::numeric_limits<int32_t>::min()}) {
        for (double value : kSomeValues) {
            // Streaming the value names the failing one, since the loop has no parameter name.
            EXPECT_EQ(FormatAmount(value, round, ','), FormatPlain(value, ',')) << value;
        }
    }
}

// Rounds above 18, up to the largest int32_t, must write the same text as 18 for every listed
// value.
TEST(FormatAmount, AboveEighteenCountsAsEighteen)
{
    for (int32_t round : {19, 25, std::numeric_limits<int32_t>::max()}) {
        for (double value : kSomeValues) {
            EXPECT_EQ(FormatAmount(value, round, ','), FormatAmount(value, 18, ',')) << value;
        }
    }
    // The clamp keeps only 15 significant digits and fills the rest with zeros, so the binary tail
    // of 0.1 (0.1000000000000000055...) never shows.
    EXPECT_EQ(FormatAmount(0.1, 25, ','), "0,100000000000000000");
}

// Under a German C locale localeconv reports ',' as decimal point; expecting '.' in every result
// shows the separator comes only from the argument, not from the locale.
TEST(FormatAmount, UsesOnlyTheGivenSeparatorWhateverTheLocale)
{
    const LocaleGuard german;
    ASSERT_TRUE(german.IsGerman()) << "de_DE.UTF-8 is not generated (tools/install-deps.sh)";
    // Checked first so that a passing test proves something: with the point still '.', the
    // expectations below could pass by accident.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(FormatAmount(119, 2, '.'), "119.00");
    EXPECT_EQ(FormatAmount(1234567.891, 2, '.'), "1234567.89");
    // The exponent form also uses the given separator, with the exponent padded to three digits
    // for round 3.
    EXPECT_EQ(FormatAmount(1.5e15, 3, '.'), "1.5E015");
    // With -1 the plain form is written, still with '.'.
    EXPECT_EQ(FormatAmount(7.5, -1, '.'), "7.5");
}

} // namespace
