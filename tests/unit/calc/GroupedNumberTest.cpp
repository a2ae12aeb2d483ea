// Thousands separators: grouping a formatted amount and reading a grouped text back, so that
// the program always reads what it wrote and never a misplaced separator.
#include "LocaleGuard.h"
#include "calc/VatMath.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// German settings: ',' decimal, '.' groups.
constexpr char kDecimal = ',';
constexpr char kGroup = '.';

// The value a text reads as, or nothing when it is refused.
std::optional<double> readNumber(const std::string& text, bool grouped)
{
    try {
        return grouped ? parseGroupedNumber(text, kDecimal, kGroup) : ParseNumber(text, kDecimal);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

} // namespace

TEST(groupThousands, GroupsTheIntegerPartInThrees)
{
    const std::vector<std::pair<std::string, std::string>> cases{
        {"1469135,79029", "1.469.135,79029"},
        {"1469135,79", "1.469.135,79"},
        {"-1234", "-1.234"},
        {"-12345", "-12.345"},
        {"999", "999"},
        {"1000,00", "1.000,00"},
        {"100000", "100.000"},
        {"123456789012345", "123.456.789.012.345"},
        {"-999,999", "-999,999"},
        {"0,0001234", "0,0001234"},
        {"0", "0"},
        {",5", ",5"},
        {"1234,5678", "1.234,5678"}, // the fraction is never grouped
    };
    for (const auto& [plain, grouped] : cases) {
        EXPECT_EQ(groupThousands(plain, kDecimal, kGroup), grouped) << plain;
    }
}

TEST(groupThousands, LeavesExponentFormsAndNonFiniteTextsAlone)
{
    for (const std::string text : {"1,234E-5", "2E15", "1E015", "-1,5E20", "INF", "-INF", "NAN"}) {
        EXPECT_EQ(groupThousands(text, kDecimal, kGroup), text);
    }
}

TEST(groupThousands, UsesTheSeparatorsItIsGiven)
{
    EXPECT_EQ(groupThousands("1234567.5", '.', ','), "1,234,567.5");
    EXPECT_EQ(groupThousands("1234567,5", ',', '\''), "1'234'567,5");
}

TEST(parseGroupedNumber, ReadsCorrectlyGroupedTexts)
{
    const std::vector<std::pair<std::string, double>> cases{
        {"1.234,56", 1234.56},
        {"1.234", 1234.0},
        {"-1.234.567", -1234567.0},
        {"+12.345", 12345.0},
        {"123.456", 123456.0},
        {"1.469.135,79", 1469135.79},
        {"  1.234,5  ", 1234.5}, // blanks at the ends, as ParseNumber allows
        {"1.234,", 1234.0},      // a trailing separator, as "12," reads 12
        {"999.999.999.999.999", 999999999999999.0},
        {"1.000,00", 1000.0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(parseGroupedNumber(text, kDecimal, kGroup), value) << text;
    }
}

TEST(parseGroupedNumber, ReadsUngroupedTextsAsParseNumberDoes)
{
    for (const std::string text :
         {"19", "7,5", ",", "12,", " 12 ", "-19", "1234567,89", "5e3", "1,5E-3", "12E", "1234"}) {
        EXPECT_EQ(parseGroupedNumber(text, kDecimal, kGroup), ParseNumber(text, kDecimal)) << text;
    }
    for (const std::string text : {"", " ", "abc", "1,2,3", "--1", "1 2", "1.234 €", "€1.234"}) {
        EXPECT_THROW(parseGroupedNumber(text, kDecimal, kGroup), EConvertError) << text;
    }
}

TEST(parseGroupedNumber, RefusesEveryMisplacedSeparator)
{
    for (const std::string text : {
             "12.50",     // a decimal point typed by habit: not 1250
             "1.2345",    // a group of four
             "1.23",      // a group of two
             "1..234",    // two separators together
             ".123",      // no first group
             "-.123",     // no first group after the sign
             "1.234.5,6", // a short last group
             "1234.567",  // a first group of four
             "1.234.",    // a separator at the end
             "1.234.,5",  // a separator before the decimal separator
             "1,234.5",   // a separator in the fraction
             "1.234,5.6", // a separator in the fraction
             "0.123",     // a leading zero is never grouped: likely 0,123 meant
             "00.123",    // the same
             "1.234E5",   // an exponent only on an ungrouped number
             "1.234e-2",  // the same
             "1.234,5E1", // the same
             "1. 234",    // a blank inside
             " .",        // a separator alone
             ".",         // the same
             "1.234 x",   // anything after the number
             "-1.2.3",    // groups of one
         }) {
        EXPECT_THROW(parseGroupedNumber(text, kDecimal, kGroup), EConvertError) << text;
    }
}

TEST(parseGroupedNumber, ItsFailureNamesTheTextAsGiven)
{
    try {
        parseGroupedNumber("12.50", kDecimal, kGroup);
        FAIL() << "12.50 was read";
    } catch (const EConvertError& failure) {
        EXPECT_STREQ(failure.what(), "'12.50' ist kein gültiger Gleitkommawert");
    }
}

TEST(parseGroupedNumber, ASeparatorThatThePlainFormUsesGroupsNothing)
{
    // Equal separators, or none: only ParseNumber's form is read.
    EXPECT_EQ(parseGroupedNumber("1234,5", ',', ','), 1234.5);
    EXPECT_THROW(parseGroupedNumber("1,234,5", ',', ','), EConvertError);
    EXPECT_EQ(parseGroupedNumber("1234,5", ',', '\0'), 1234.5);
    EXPECT_EQ(parseGroupedNumber(" 12 ", ',', ' '), 12.0);
    EXPECT_THROW(parseGroupedNumber("1 234", ',', ' '), EConvertError);
    EXPECT_EQ(parseGroupedNumber("1E3", ',', 'E'), 1000.0);
    EXPECT_EQ(parseGroupedNumber("-12", ',', '-'), -12.0);
}

TEST(parseGroupedNumber, ReadsBackEveryAmountTheProgramWrites)
{
    // For every decimals setting, amounts of every size: grouping adds nothing and loses
    // nothing, so the grouped text reads as the ungrouped one does (the largest double's
    // 15 digits round above it, and both refuse it).
    std::mt19937_64 random(20261213);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-8, 20);
    std::vector<double> values{0.0,
                               -0.0,
                               0.005,
                               999.995,
                               1000.0,
                               -1000.0,
                               999999.5,
                               1e14,
                               9.99999999999999e14,
                               1e15,
                               1e16,
                               -123456789.125,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::denorm_min()};
    for (int i = 0; i < 3000; ++i) {
        const double sign = (i & 1) != 0 ? -1.0 : 1.0;
        values.push_back(sign * mantissa(random) * std::pow(10.0, exponent(random)));
    }
    for (const double value : values) {
        for (int32_t round = -1; round <= 18; ++round) {
            for (const bool commercial : {false, true}) {
                const std::string text = commercial ? formatAmountCommercial(value, round, kDecimal)
                                                    : FormatAmount(value, round, kDecimal);
                const std::string grouped = groupThousands(text, kDecimal, kGroup);
                ASSERT_EQ(readNumber(grouped, true), readNumber(text, false))
                    << text << " grouped " << grouped;
            }
        }
    }
}

TEST(parseGroupedNumber, IsUnmovedByTheProcessLocale)
{
    // The separators are arguments; the C library's own German grouping never takes part.
    const LocaleGuard german;
    ASSERT_TRUE(german.IsGerman()) << "de_DE.UTF-8 is not generated (tools/install-deps.sh)";
    EXPECT_EQ(parseGroupedNumber("1,234.5", '.', ','), 1234.5);
    EXPECT_THROW(parseGroupedNumber("1.234,5", '.', ','), EConvertError);
}
