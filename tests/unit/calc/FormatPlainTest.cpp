// FormatPlain: fixed and exponent form, rounding on 18 digits, boundaries, odd values.
#include "LocaleGuard.h"
#include "calc/VatMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// One table row: a double and the exact text that FormatPlain must write for it with ',' as the
// separator. Each suite below feeds a list of these rows to the same check.
struct PlainCase {
    double value;
    const char* text; // with ',' as the separator
};

void PrintTo(const PlainCase& c, std::ostream* out)
{
    *out << std::hexfloat << c.value << std::defaultfloat << " (" << c.value << ") -> \"" << c.text
         << '"';
}

// The fixture holds no state. Each test instance only reads its PlainCase through GetParam.
class FormatPlainCases : public testing::TestWithParam<PlainCase> {};

TEST_P(FormatPlainCases, WritesTheExpectedText)
{
    // Only ',' is used here. Other separators are checked under the German locale in the last
    // test.
    EXPECT_EQ(FormatPlain(GetParam().value, ','), GetParam().text);
}

// The largest double has the 15-digit form 1,79769313486232E308, which is above the double itself.
// The round-trip test in FormatOracleTest therefore skips such values.
constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Fixed form is used for results of at least 0.0001 with at most 15 integer digits. The value is
// cut to 15 significant digits and trailing zeros are dropped. For example, 1/3 becomes
// 0,333333333333333 and 84.033613445378151 becomes 84,0336134453782. Negative zero is written as
// plain "0".
INSTANTIATE_TEST_SUITE_P(Fixed, FormatPlainCases,
                         testing::ValuesIn(std::vector<PlainCase>{
                             {119, "119"},
                             {84.033613445378151, "84,0336134453782"},
                             {7.5, "7,5"},
                             {-7.5, "-7,5"},
                             {0.1 + 0.2, "0,3"},
                             {1.0 / 3, "0,333333333333333"},
                             {-2.0 / 3, "-0,666666666666667"},
                             {100.0 / 3, "33,3333333333333"},
                             {150000000000000.0, "150000000000000"},
                             {123456789012345.6, "123456789012346"},
                             {0.00012345, "0,00012345"},
                             {0.0, "0"},
                             {-0.0, "0"},
                         }));

// Exponent form keeps 15 significant digits and drops trailing zeros. The exponent has no '+' sign
// and no leading zeros. For example, the smallest normal double 2.2250738585072014e-308 rounds to
// 2.22507385850720 and is written as 2,2250738585072E-308.
INSTANTIATE_TEST_SUITE_P(Exponent, FormatPlainCases,
                         testing::ValuesIn(std::vector<PlainCase>{
                             {0.00001234, "1,234E-5"},
                             {-0.00001234, "-1,234E-5"},
                             {2e15, "2E15"},
                             {1e-5, "1E-5"},
                             {1234567890123456.0, "1,23456789012346E15"},
                             {1e100, "1E100"},
                             {kMax, "1,79769313486232E308"},
                             {std::numeric_limits<double>::min(), "2,2250738585072E-308"},
                             {std::numeric_limits<double>::denorm_min(), "4,94065645841247E-324"},
                         }));

// Where the rounded value lands decides the form: 0.0001 and 15 integer digits are still fixed.
INSTANTIATE_TEST_SUITE_P(FormBoundaries, FormatPlainCases,
                         testing::ValuesIn(std::vector<PlainCase>{
                             {0.0001, "0,0001"},
                             {0.00009999999999999999, "0,0001"}, // 9.99999999999999912E-5
                             {-0.00009999999999999999, "-0,0001"},
                             {9.99999999999999e-5, "9,99999999999999E-5"},
                             {0.00009999, "9,999E-5"},
                             {999999999999999.0, "999999999999999"},
                             {999999999999999.4, "999999999999999"}, // ...999.375
                             {999999999999999.5, "1E15"},
                             {-999999999999999.5, "-1E15"},
                             {999999999999999.875, "1E15"},
                         }));

// Halves in the 16th digit go away from zero, judged on 18 digits of the exact value.
INSTANTIATE_TEST_SUITE_P(Rounding, FormatPlainCases,
                         testing::ValuesIn(std::vector<PlainCase>{
                             {0.9999999999999999, "1"}, // carry through every digit
                             {0.999999999999999, "0,999999999999999"},
                             {1.0 + 0x1p-49, "1"},                // 1.00000000000000177...
                             {1.0 + 0x1p-46, "1,00000000000001"}, // 1.0000000000000142...
                             // Exactly 154.04327055523449985...: only the 18-digit rounding
                             // makes the 16th digit a 5, and that half goes up.
                             {154.0432705552345, "154,043270555235"},
                             {-154.0432705552345, "-154,043270555235"},
                             {68698.23101755885, "68698,2310175589"}, // ...884999875
                         }));

// Non-finite values bypass rounding entirely. Infinity keeps its sign, while NaN is written as
// "NAN" whatever its sign bit.
INSTANTIATE_TEST_SUITE_P(nonFinite, FormatPlainCases,
                         testing::ValuesIn(std::vector<PlainCase>{
                             {kInfinity, "INF"},
                             {-kInfinity, "-INF"},
                             {std::numeric_limits<double>::quiet_NaN(), "NAN"},
                             {-std::numeric_limits<double>::quiet_NaN(), "NAN"},
                         }));

// The German locale must be installed. LocaleGuard restores the previous locale when it goes out
// of scope, even after a failed ASSERT returns early.
TEST(FormatPlain, UsesOnlyTheGivenSeparatorWhateverTheLocale)
{
    const LocaleGuard german;
    ASSERT_TRUE(german.IsGerman()) << "de_DE.UTF-8 is not generated (tools/install-deps.sh)";
    // This proves the C library itself now writes ','. A '.' or ';' in the results can then only
    // come from the argument.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(FormatPlain(7.5, '.'), "7.5");
    EXPECT_EQ(FormatPlain(0.00001234, '.'), "1.234E-5");
    EXPECT_EQ(FormatPlain(1234.5, ','), "1234,5");
    // Any character is accepted as the separator, even one that is no decimal mark.
    EXPECT_EQ(FormatPlain(7.5, ';'), "7;5");
}

} // namespace
