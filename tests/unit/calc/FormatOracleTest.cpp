// FormatPlain and FormatAmount against the slow reference of FormatOracle.h on many values,
// concentrated where rounding decisions are close.
#include "FormatOracle.h"

#include "calc/VatMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Values of every kind: random bit patterns, amounts, VAT results, decimal halves at every
// place and their neighbours, powers of ten and their neighbours.
std::vector<double> testValues()
{
    std::vector<double> values;
    std::mt19937_64 random(4711);
    for (int i = 0; i < 3000; ++i) {
        double value = 0;
        const uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
    }
    for (int i = 0; i < 3000; ++i) {
        const double amount = static_cast<double>(random() % 100000000) / 100;
        values.push_back(amount);
        values.push_back(-amount);
        values.push_back(GrossFromNet(19, amount));
        values.push_back(NetFromGross(19, amount));
        values.push_back(VatFromGross(7, amount));
    }
    // Halves: a random 1..16-digit number followed by a 5, scaled to every magnitude.
    char text[64];
    for (int i = 0; i < 6000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 16);
        uint64_t mantissa = random() % 10000000000000000ULL;
        for (int d = digits; d < 16; ++d) {
            mantissa /= 10;
        }
        const int exponent = static_cast<int>(random() % 44) - 22;
        std::snprintf(text, sizeof text, "%llu5e%d", static_cast<unsigned long long>(mantissa),
                      exponent);
        const double half = std::strtod(text, nullptr);
        values.push_back(half);
        values.push_back(std::nextafter(half, 0.0));
        values.push_back(std::nextafter(half, HUGE_VAL));
    }
    for (int exponent = -330; exponent <= 310; ++exponent) {
        std::snprintf(text, sizeof text, "1e%d", exponent);
        const double power = std::strtod(text, nullptr);
        for (double value : {power, 5 * power, 9.5 * power, 9.99999999999999 * power,
                             9.999999999999995 * power, 9.9999999999999995 * power}) {
            values.push_back(value);
            values.push_back(std::nextafter(value, 0.0));
            values.push_back(std::nextafter(value, HUGE_VAL));
        }
    }
    return values;
}

TEST(FormatOracle, FormatPlainAgreesWithTheReference)
{
    for (double value : testValues()) {
        EXPECT_EQ(FormatPlain(value, ','), oracle::expectedPlain(value, ','))
            << std::hexfloat << value;
    }
}

TEST(FormatOracle, FormatAmountAgreesWithTheReference)
{
    // Every value with two decimals, the usual setting, and with three more settings in turn.
    constexpr int32_t kRounds[] = {-1, 0, 1, 3, 4, 5, 8, 12, 15, 17, 18, 25};
    constexpr size_t kRoundCount = std::size(kRounds);
    const std::vector<double> values = testValues();
    for (size_t i = 0; i < values.size(); ++i) {
        const double value = values[i];
        const oracle::Decimal digits =
            std::isfinite(value) ? oracle::toEighteenDigits(value) : oracle::Decimal();
        for (int32_t round : {2, kRounds[i % kRoundCount], kRounds[(i + 4) % kRoundCount],
                              kRounds[(i + 8) % kRoundCount]}) {
            const std::string expected = std::isfinite(value)
                                             ? oracle::expectedAmount(digits, round, ',')
                                             : oracle::nonFinite(value);
            ASSERT_EQ(FormatAmount(value, round, ','), expected)
                << std::hexfloat << value << " round " << round;
        }
    }
}

TEST(FormatOracle, PlainTextReadsBackToTheSameText)
{
    // 15 significant digits survive a trip through a double, so the plain form is stable.
    // Values that round up beyond the largest double ("1,79769313486232E308") cannot be read
    // back: ParseNumber refuses them as out of range.
    for (double value : testValues()) {
        if (!std::isfinite(value) || std::fabs(value) > 1.797693134862315e308) {
            continue;
        }
        const std::string text = FormatPlain(value, ',');
        EXPECT_EQ(FormatPlain(ParseNumber(text, ','), ','), text) << text;
    }
}

} // namespace
