// ParseNumber: the accepted form, correct rounding, and what happens out of range.
#include "LocaleGuard.h"
#include "calc/VatMath.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Long texts are shown shortened, so that test names stay readable.
std::string shownText(const std::string& text)
{
    // Texts of up to 40 characters are shown whole in quotes. Longer ones are shown as their first
    // 20 characters plus the length, so names of the cases with hundreds of digits stay short.
    if (text.size() <= 40) {
        return '"' + text + '"';
    }
    return '"' + text.substr(0, 20) + "...\" (" + std::to_string(text.size()) + " characters)";
}

// One accepted text and the exact double it must read as. The text uses ',' as the decimal
// separator.
struct AcceptedCase {
    std::string text; // with ',' as the separator
    double value;
};

// GoogleTest uses this to name each parameter. It goes through shownText so that the long-digit
// cases print briefly.
void PrintTo(const AcceptedCase& c, std::ostream* out)
{
    *out << shownText(c.text) << " -> " << c.value;
}

class ParseNumberAccepts : public testing::TestWithParam<AcceptedCase> {};

TEST_P(ParseNumberAccepts, ReadsTheValue)
{
    const double value = ParseNumber(GetParam().text, ',');
    EXPECT_EQ(value, GetParam().value);
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared separately. This is what
    // makes "-0", "-," and "-1E-400" check for a negative zero.
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().value));
}

// Blanks at the ends and one optional sign are allowed. Digits may be missing on either side of
// the separator, or on both: "," reads as 0. Leading and trailing zeros change nothing, so
// "000123,4500" is 123.45.
INSTANTIATE_TEST_SUITE_P(Form, ParseNumberAccepts,
                         testing::ValuesIn(std::vector<AcceptedCase>{
                             {"19", 19.0},
                             {"7,5", 7.5},
                             {",", 0.0},
                             {"12,", 12.0},
                             {" 12 ", 12.0},
                             {"   -19  ", -19.0},
                             {"+19", 19.0},
                             {"-,5", -0.5},
                             {"+,", 0.0},
                             {"-0", -0.0},
                             {"-,", -0.0},
                             {"000123,4500", 123.45},
                             {"84,033613445378151", 84.033613445378151},
                         }));

// An "E" with no digits after it, signed or not, is the exponent 0.
INSTANTIATE_TEST_SUITE_P(Exponent, ParseNumberAccepts,
                         testing::ValuesIn(std::vector<AcceptedCase>{
                             {"1E3", 1000.0},
                             {"1e+3", 1000.0},
                             {"1,234E-5", 0.00001234},
                             {"2E15", 2e15},
                             {",5E1", 5.0},
                             {"5,E1", 50.0},
                             {",E5", 0.0},
                             {"1E0003", 1000.0},
                             {" 1E3 ", 1000.0},
                             {"12E", 12.0},
                             {"12e+", 12.0},
                             {"12E-", 12.0},
                             {"12,5E ", 12.5},
                         }));

// At the ends of the double range; a value too small for the smallest subnormal reads as
// zero (its correctly rounded double), keeping its sign.
INSTANTIATE_TEST_SUITE_P(RangeEnds, ParseNumberAccepts,
                         testing::ValuesIn(std::vector<AcceptedCase>{
                             {"1,7976931348623157E308", 1.7976931348623157e308},
                             {"1,7976931348623158E308", 1.7976931348623157e308},
                             {"-1,7976931348623157E308", -1.7976931348623157e308},
                             {"4,9406564584124654E-324", 4.9406564584124654e-324},
                             {"2,4703282292062328E-324", 4.9406564584124654e-324},
                             {"2,4703282292062327E-324", 0.0},
                             {"1E-400", 0.0},
                             {"-1E-400", -0.0},
                             {"1E-99999999999999999999999999", 0.0},
                             {"0," + std::string(400, '0') + "1", 0.0},
                             {"0E99999", 0.0},
                             {"0,000E400", 0.0},
                         }));

// Long digit strings still in range are rounded correctly, whichever digit decides.
// "1,00000000000000011102230246251565404236316680908203125" is 1 + 2^-53, the exact midpoint
// between 1 and the next double: ties go to even (1), one non-zero digit far behind goes up.
const std::string kMidpoint = "1,00000000000000011102230246251565404236316680908203125";
// Every digit takes part in rounding, not only the first 17. Hundreds of leading zeros, or 400
// integer zeros offset by E-400, must neither overflow nor lose the value.
INSTANTIATE_TEST_SUITE_P(LongDigits, ParseNumberAccepts,
                         testing::ValuesIn(std::vector<AcceptedCase>{
                             {"0," + std::string(300, '0') + "1", 1e-301},
                             {std::string(300, '0') + "42," + std::string(300, '0'), 42.0},
                             {"1" + std::string(400, '0') + "E-400", 1.0},
                             {"0," + std::string(400, '0') + "1E401", 1.0},
                             {kMidpoint, 1.0},
                             {kMidpoint + std::string(1000, '0'), 1.0},
                             {kMidpoint + std::string(1000, '0') + "1", 1.0 + 0x1p-52},
                             {"-" + kMidpoint + std::string(1000, '0') + "1", -(1.0 + 0x1p-52)},
                         }));

// The two implicit constructors let testing::Values mix string literals and built std::strings in
// one list.
struct RefusedText {
    RefusedText(std::string t) : text(std::move(t)) {}
    RefusedText(const char* t) : text(t) {}
    std::string text;
};

void PrintTo(const RefusedText& c, std::ostream* out)
{
    *out << shownText(c.text);
}

class ParseNumberRefuses : public testing::TestWithParam<RefusedText> {};

// Every refusal must throw EConvertError. Its message quotes the text exactly as given, blanks
// included, and the message is compared in full.
TEST_P(ParseNumberRefuses, ThrowsConvertErrorNamingTheText)
{
    const std::string& text = GetParam().text;
    try {
        ParseNumber(text, ',');
        // FAIL ends the test body, so the catch block is reached only when ParseNumber throws.
        FAIL() << "accepted";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.what(), "'" + text + "' ist kein gültiger Gleitkommawert");
    }
}

// Only plain blanks are skipped at the ends, so a tab, a newline or trailing non-ASCII bytes are
// refused. Also refused are a '.' when ',' is the separator, a blank inside the number, a lone
// sign, hex, and the words "inf" and "nan".
INSTANTIATE_TEST_SUITE_P(Form, ParseNumberRefuses,
                         testing::Values<RefusedText>("", " ", "     ", "7.5", "1.234,5", "1,2,3",
                                                      ",,", "12,,", "1'000", "abc", "12a", "0x10",
                                                      "inf", "nan", "19 %", "+", "-", "--1", "+-1",
                                                      "1-", "1 9", "- 19", "19 E2", "\t19", "19\n",
                                                      "19\xC2\xA0"));

// An exponent needs a mantissa before it. A second E, a separator or two signs in the exponent,
// and any letter other than E or e are refused.
INSTANTIATE_TEST_SUITE_P(Exponent, ParseNumberRefuses,
                         testing::Values<RefusedText>("E5", "E", "-E5", "1E5E5", "1EE5", "1E,5",
                                                      "1E5,", "1E+-5", "1D5"));

// Beyond the largest double: refused like any malformed text rather than read as infinity.
INSTANTIATE_TEST_SUITE_P(Overflow, ParseNumberRefuses,
                         testing::Values<RefusedText>("1E400", "-1E400", "1,7976931348623159E308",
                                                      "1E309", "1E99999999999999999999999999",
                                                      std::string(400, '9'), std::string(309, '2'),
                                                      "-" + std::string(1000, '7') + ",5"));

TEST(ParseNumber, ItsFailureIsOneOfOurExceptions)
{
    EXPECT_THROW(ParseNumber("x", ','), Exception);
    // The view holds three characters with a NUL in the middle. A refusal is expected, so the NUL
    // must not end the text early and leave just "1".
    EXPECT_THROW(ParseNumber(std::string_view("1\0"
                                              "2",
                                              3),
                             ','),
                 EConvertError);
}

TEST(ParseNumber, OnlyTheGivenSeparatorSeparatesWhateverTheLocale)
{
    const LocaleGuard german;
    ASSERT_TRUE(german.IsGerman()) << "de_DE.UTF-8 is not generated (tools/install-deps.sh)";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(ParseNumber("7.5", '.'), 7.5);
    EXPECT_EQ(ParseNumber("1.234E-5", '.'), 0.00001234);
    EXPECT_EQ(ParseNumber("7;5", ';'), 7.5);
    // The locale's ',' is no fallback. When another separator is given, both ',' and '.' are
    // refused.
    EXPECT_THROW(ParseNumber("7,5", '.'), EConvertError);
    EXPECT_THROW(ParseNumber("7.5", ';'), EConvertError);
    EXPECT_THROW(ParseNumber("7,5", ';'), EConvertError);
}

TEST(ParseNumber, AgreesWithTheCLibraryOnRandomTexts)
{
    // glibc's strtod in the "C" locale is correctly rounded: an independent oracle.
    std::mt19937_64 random(20240601);
    // Up to 25 digits are drawn on each side. Exponents reach past both ends of the double range,
    // so overflow, subnormals and underflow to zero all occur.
    std::uniform_int_distribution<int> length(0, 25);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> exponent(-330, 330);
    for (int round = 0; round < 20000; ++round) {
        std::string integer;
        std::string fraction;
        for (int i = length(random); i > 0; --i) {
            integer += static_cast<char>('0' + digit(random));
        }
        for (int i = length(random); i > 0; --i) {
            fraction += static_cast<char>('0' + digit(random));
        }
        // Without this, the C form would be "." or "-.", which strtod does not read as a number.
        // ParseNumber would still read the German form as zero.
        if (integer.empty() && fraction.empty()) {
            integer = "0";
        }
        // Even rounds are negative. One round in three has no exponent; the others get a random
        // "E" followed by a signed number.
        const std::string sign = (round % 2 == 0) ? "-" : "";
        const std::string tail = (round % 3 == 0) ? "" : "E" + std::to_string(exponent(random));
        const std::string german = sign + integer + "," + fraction + tail;
        const std::string c = sign + integer + "." + fraction + tail;

        const double expected = std::strtod(c.c_str(), nullptr);
        // strtod returns infinity on overflow, where ParseNumber must throw instead. Underflowed
        // results are compared directly, zero included.
        if (std::isinf(expected)) {
            EXPECT_THROW(ParseNumber(german, ','), EConvertError) << german;
        } else {
            EXPECT_EQ(ParseNumber(german, ','), expected) << german;
        }
    }
}

TEST(ParseNumber, ReadsBackEveryDoublePrintedWithSeventeenDigits)
{
    std::mt19937_64 random(7);
    char text[64];
    for (int round = 0; round < 20000; ++round) {
        double value = 0;
        const uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        // NaN and infinity bit patterns are skipped, since %E prints them as words rather than
        // digits.
        if (!std::isfinite(value)) {
            continue;
        }
        // %.16E writes 17 significant digits, enough to single out every finite double.
        // ParseNumber must therefore return the exact same bits.
        std::snprintf(text, sizeof text, "%.16E", value);
        std::string german(text);
        // In the default "C" locale printf writes '.', so it is swapped for the separator that
        // ParseNumber is given.
        std::replace(german.begin(), german.end(), '.', ',');
        EXPECT_EQ(ParseNumber(german, ','), value) << german;
    }
}

} // namespace
