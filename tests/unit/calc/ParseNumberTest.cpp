// ParseNumber: the grammar, correct rounding, and the range decisions.
#include "calc/VatMath.h"

#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "LocaleGuard.h"

namespace {

constexpr char kComma = ',';

double Parse(std::string_view text)
{
    return ParseNumber(text, kComma);
}

TEST(ParseNumber, SpecificationExamples)
{
    EXPECT_EQ(Parse("19"), 19.0);
    EXPECT_EQ(Parse("7,5"), 7.5);
    EXPECT_EQ(Parse(","), 0.0);
    EXPECT_EQ(Parse("12,"), 12.0);
    EXPECT_EQ(Parse(" 12 "), 12.0);
    EXPECT_THROW(Parse(""), EConvertError);
    EXPECT_THROW(Parse("7.5"), EConvertError);
    EXPECT_THROW(Parse("1.234,5"), EConvertError);
    EXPECT_EQ(Parse("12E"), 12.0);
}

TEST(ParseNumber, BlanksAreSpacesOnly)
{
    EXPECT_EQ(Parse("   19"), 19.0);
    EXPECT_EQ(Parse("19   "), 19.0);
    EXPECT_EQ(Parse("  -19  "), -19.0);
    EXPECT_THROW(Parse(" "), EConvertError);
    EXPECT_THROW(Parse("     "), EConvertError);
    EXPECT_THROW(Parse("\t19"), EConvertError);
    EXPECT_THROW(Parse("19\n"), EConvertError);
    EXPECT_THROW(Parse("1 9"), EConvertError);
    EXPECT_THROW(Parse("- 19"), EConvertError);
    EXPECT_THROW(Parse("19 E2"), EConvertError);
    EXPECT_THROW(Parse("19\xC2\xA0"), EConvertError); // no-break space
}

TEST(ParseNumber, Signs)
{
    EXPECT_EQ(Parse("+19"), 19.0);
    EXPECT_EQ(Parse("-19"), -19.0);
    EXPECT_EQ(Parse("-7,5"), -7.5);
    EXPECT_EQ(Parse("-,5"), -0.5);
    EXPECT_EQ(Parse("+,"), 0.0);
    EXPECT_TRUE(std::signbit(Parse("-0")));
    EXPECT_TRUE(std::signbit(Parse("-,")));
    EXPECT_FALSE(std::signbit(Parse("0")));
    EXPECT_THROW(Parse("+"), EConvertError);
    EXPECT_THROW(Parse("-"), EConvertError);
    EXPECT_THROW(Parse("--1"), EConvertError);
    EXPECT_THROW(Parse("+-1"), EConvertError);
    EXPECT_THROW(Parse("1-"), EConvertError);
    EXPECT_THROW(Parse("1+"), EConvertError);
}

TEST(ParseNumber, DigitsAndSeparator)
{
    EXPECT_EQ(Parse(",5"), 0.5);
    EXPECT_EQ(Parse("0,125"), 0.125);
    EXPECT_EQ(Parse("000123,4500"), 123.45);
    EXPECT_EQ(Parse("0"), 0.0);
    EXPECT_EQ(Parse("0000"), 0.0);
    EXPECT_EQ(Parse("0,000"), 0.0);
    EXPECT_EQ(Parse("84,033613445378151"), 84.033613445378151);
    EXPECT_THROW(Parse("1,2,3"), EConvertError);
    EXPECT_THROW(Parse(",,"), EConvertError);
    EXPECT_THROW(Parse("12,,"), EConvertError);
    EXPECT_THROW(Parse("1.000"), EConvertError);
    EXPECT_THROW(Parse("1'000"), EConvertError);
    EXPECT_THROW(Parse("abc"), EConvertError);
    EXPECT_THROW(Parse("12a"), EConvertError);
    EXPECT_THROW(Parse("0x10"), EConvertError);
    EXPECT_THROW(Parse("inf"), EConvertError);
    EXPECT_THROW(Parse("INF"), EConvertError);
    EXPECT_THROW(Parse("nan"), EConvertError);
    EXPECT_THROW(Parse("19 %"), EConvertError);
    EXPECT_THROW(Parse(std::string_view("1\0" "2", 3)), EConvertError);
}

TEST(ParseNumber, Exponent)
{
    EXPECT_EQ(Parse("1E3"), 1000.0);
    EXPECT_EQ(Parse("1e3"), 1000.0);
    EXPECT_EQ(Parse("1E+3"), 1000.0);
    EXPECT_EQ(Parse("1,5E-3"), 0.0015);
    EXPECT_EQ(Parse("1,234E-5"), 0.00001234);
    EXPECT_EQ(Parse("2E15"), 2e15);
    EXPECT_EQ(Parse(",5E1"), 5.0);
    EXPECT_EQ(Parse("5,E1"), 50.0);
    EXPECT_EQ(Parse(",E5"), 0.0);
    EXPECT_EQ(Parse("1E0003"), 1000.0);
    EXPECT_EQ(Parse(" 1E3 "), 1000.0);
    // "E" without digits, with or without a sign, is the exponent 0.
    EXPECT_EQ(Parse("12E"), 12.0);
    EXPECT_EQ(Parse("12e"), 12.0);
    EXPECT_EQ(Parse("12E+"), 12.0);
    EXPECT_EQ(Parse("12E-"), 12.0);
    EXPECT_EQ(Parse("12,5E "), 12.5);
    EXPECT_THROW(Parse("E5"), EConvertError);
    EXPECT_THROW(Parse("E"), EConvertError);
    EXPECT_THROW(Parse("-E5"), EConvertError);
    EXPECT_THROW(Parse("1E5E5"), EConvertError);
    EXPECT_THROW(Parse("1EE5"), EConvertError);
    EXPECT_THROW(Parse("1E,5"), EConvertError);
    EXPECT_THROW(Parse("1E5,"), EConvertError);
    EXPECT_THROW(Parse("1E+-5"), EConvertError);
    EXPECT_THROW(Parse("1D5"), EConvertError);
}

TEST(ParseNumber, SeparatorIsTheArgument)
{
    EXPECT_EQ(ParseNumber("7.5", '.'), 7.5);
    EXPECT_THROW(ParseNumber("7,5", '.'), EConvertError);
    EXPECT_EQ(ParseNumber("1.234E-5", '.'), 0.00001234);
    // With an unusual separator only that character separates.
    EXPECT_EQ(ParseNumber("7;5", ';'), 7.5);
    EXPECT_THROW(ParseNumber("7,5", ';'), EConvertError);
    EXPECT_THROW(ParseNumber("7.5", ';'), EConvertError);
}

TEST(ParseNumber, MessageIsGermanAndNamesTheText)
{
    try {
        Parse("abc");
        FAIL() << "no exception";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'abc' ist kein gültiger Gleitkommawert");
    }
    try {
        Parse("");
        FAIL() << "no exception";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'' ist kein gültiger Gleitkommawert");
    }
    // It is one of ours, so the application's guard catches it.
    EXPECT_THROW(Parse("x"), Exception);
}

TEST(ParseNumber, ExtremeButInRange)
{
    EXPECT_EQ(Parse("1,7976931348623157E308"), 1.7976931348623157e308);
    // Above the largest double but rounding down to it.
    EXPECT_EQ(Parse("1,7976931348623158E308"), 1.7976931348623157e308);
    EXPECT_EQ(Parse("-1,7976931348623157E308"), -1.7976931348623157e308);
    EXPECT_EQ(Parse("2,2250738585072014E-308"), 2.2250738585072014e-308);
    EXPECT_EQ(Parse("4,9406564584124654E-324"), 4.9406564584124654e-324); // smallest subnormal
    // Just above half the smallest subnormal rounds up to it.
    EXPECT_EQ(Parse("2,4703282292062328E-324"), 4.9406564584124654e-324);
    EXPECT_EQ(Parse("1E308"), 1e308);
    EXPECT_EQ(Parse("1E-300"), 1e-300);
}

TEST(ParseNumber, OverflowFailsAsConvertError)
{
    EXPECT_THROW(Parse("1E400"), EConvertError);
    EXPECT_THROW(Parse("-1E400"), EConvertError);
    EXPECT_THROW(Parse("1,7976931348623159E308"), EConvertError);
    EXPECT_THROW(Parse("1E309"), EConvertError);
    EXPECT_THROW(Parse("1E99999999999999999999999999"), EConvertError);
    EXPECT_THROW(Parse(std::string(400, '9')), EConvertError);
    EXPECT_THROW(Parse(std::string(309, '2')), EConvertError);
    EXPECT_EQ(Parse(std::string(309, '1')), std::strtod(std::string(309, '1').c_str(), nullptr));
    EXPECT_THROW(Parse("-" + std::string(1000, '7') + ",5"), EConvertError);
    try {
        Parse("1E400");
        FAIL() << "no exception";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), "'1E400' ist kein gültiger Gleitkommawert");
    }
}

TEST(ParseNumber, UnderflowReadsAsZero)
{
    EXPECT_EQ(Parse("1E-400"), 0.0);
    EXPECT_FALSE(std::signbit(Parse("1E-400")));
    EXPECT_TRUE(std::signbit(Parse("-1E-400")));
    EXPECT_EQ(Parse("2,4703282292062327E-324"), 0.0); // just below half the smallest subnormal
    EXPECT_EQ(Parse("1E-99999999999999999999999999"), 0.0);
    EXPECT_EQ(Parse("0," + std::string(400, '0') + "1"), 0.0);
    // Zero stays zero whatever the exponent.
    EXPECT_EQ(Parse("0E99999"), 0.0);
    EXPECT_EQ(Parse("0,000E400"), 0.0);
}

TEST(ParseNumber, LongDigitStringsInRangeAreCorrectlyRounded)
{
    EXPECT_EQ(Parse(std::string(300, '1')), std::strtod(std::string(300, '1').c_str(), nullptr));
    EXPECT_EQ(Parse("0," + std::string(300, '0') + "1"), 1e-301);
    EXPECT_EQ(Parse(std::string(300, '0') + "42" + "," + std::string(300, '0')), 42.0);
    EXPECT_EQ(Parse("1" + std::string(400, '0') + "E-400"), 1.0);
    EXPECT_EQ(Parse("0," + std::string(400, '0') + "1E401"), 1.0);

    // 1 + 2^-53 is exactly halfway between 1 and the next double; ties go to even (1), but
    // one more non-zero digit far behind decides upwards.
    const std::string half = "1,00000000000000011102230246251565404236316680908203125";
    EXPECT_EQ(Parse(half), 1.0);
    EXPECT_EQ(Parse(half + std::string(1000, '0') + "1"), 1.0 + 0x1p-52);
    EXPECT_EQ(Parse(half + std::string(1000, '0')), 1.0);
    EXPECT_EQ(Parse("-" + half + std::string(1000, '0') + "1"), -(1.0 + 0x1p-52));
}

TEST(ParseNumber, AgreesWithTheCLibraryOnRandomTexts)
{
    // glibc's strtod in the "C" locale is correctly rounded; it is an independent oracle.
    std::mt19937_64 random(20240601);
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
        if (integer.empty() && fraction.empty()) {
            integer = "0";
        }
        const int e = (round % 3 == 0) ? 0 : exponent(random);
        const std::string sign = (round % 2 == 0) ? "-" : "";
        const std::string tail = (round % 3 == 0) ? "" : "E" + std::to_string(e);
        const std::string german = sign + integer + "," + fraction + tail;
        const std::string c = sign + integer + "." + fraction + tail;

        const double expected = std::strtod(c.c_str(), nullptr);
        if (std::isinf(expected)) {
            EXPECT_THROW(Parse(german), EConvertError) << german;
        } else {
            EXPECT_EQ(Parse(german), expected) << german;
        }
    }
}

TEST(ParseNumber, RoundTripsEveryPrintedDouble)
{
    std::mt19937_64 random(7);
    char text[64];
    for (int round = 0; round < 20000; ++round) {
        double value = 0;
        const uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) {
            continue;
        }
        std::snprintf(text, sizeof text, "%.17E", value);
        std::string german(text);
        std::replace(german.begin(), german.end(), '.', ',');
        EXPECT_EQ(Parse(german), value) << german;
    }
}

TEST(ParseNumber, IgnoresTheProcessLocale)
{
    const LocaleGuard german;
    if (!german.IsGerman()) {
        GTEST_SKIP() << "German locale not installed";
    }
    EXPECT_EQ(ParseNumber("7,5", ','), 7.5);
    EXPECT_EQ(ParseNumber("7.5", '.'), 7.5);
    EXPECT_EQ(ParseNumber("1,234E-5", ','), 0.00001234);
    EXPECT_THROW(ParseNumber("7.5", ','), EConvertError);
    EXPECT_THROW(ParseNumber("7,5", '.'), EConvertError);
}

} // namespace
