// The VAT formulas: extended precision, the order of operations and the division by zero.
#include "calc/VatMath.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr char kComma = ',';

TEST(VatFormulas, GrossFromNet)
{
    EXPECT_EQ(GrossFromNet(19, 100), 119.0);
    EXPECT_EQ(VatFromNet(19, 100), 19.0);
    EXPECT_EQ(FormatAmount(GrossFromNet(19, 100), 2, kComma), "119,00");
    EXPECT_EQ(FormatAmount(VatFromNet(19, 100), 2, kComma), "19,00");
    EXPECT_EQ(FormatAmount(GrossFromNet(19, 100), -1, kComma), "119");
    EXPECT_EQ(FormatAmount(VatFromNet(19, 100), -1, kComma), "19");
    EXPECT_EQ(GrossFromNet(0, 100), 100.0);
    EXPECT_EQ(VatFromNet(0, 100), 0.0);
    EXPECT_EQ(GrossFromNet(19, 0), 0.0);
    EXPECT_EQ(GrossFromNet(-100, 100), 0.0);
}

TEST(VatFormulas, NetFromGross)
{
    EXPECT_EQ(NetFromGross(19, 119), 100.0);
    EXPECT_EQ(VatFromGross(19, 119), 19.0);
    EXPECT_EQ(FormatAmount(NetFromGross(19, 119), 2, kComma), "100,00");
    EXPECT_EQ(FormatAmount(VatFromGross(19, 119), 2, kComma), "19,00");
    EXPECT_EQ(NetFromGross(0, 119), 119.0);
    EXPECT_EQ(VatFromGross(0, 119), 0.0);
}

TEST(VatFormulas, RateFromAmounts)
{
    // In double arithmetic (119 / 100 - 1) * 100 is 18.999999999999993; extended gives 19.
    EXPECT_EQ(RateFromAmounts(100, 119), 19.0);
    EXPECT_EQ(FormatAmount(RateFromAmounts(100, 119), 2, kComma), "19,00");
    EXPECT_EQ(FormatAmount(RateFromAmounts(100, 119), -1, kComma), "19");
    EXPECT_EQ(RateFromAmounts(100, 107.5), 7.5);
    EXPECT_EQ(RateFromAmounts(100, 100), 0.0);
    EXPECT_EQ(FormatAmount(RateFromAmounts(100, 100), 2, kComma), "0,00");
}

TEST(VatFormulas, RateSevenAndAHalf)
{
    const double rate = ParseNumber("7,5", kComma);
    EXPECT_EQ(FormatPlain(rate, kComma), "7,5");
    EXPECT_EQ(GrossFromNet(rate, 100), 107.5);
    EXPECT_EQ(VatFromNet(rate, 100), 7.5);
    EXPECT_EQ(FormatAmount(GrossFromNet(rate, 100), 2, kComma), "107,50");
    EXPECT_EQ(FormatAmount(VatFromNet(rate, 100), 2, kComma), "7,50");
    EXPECT_EQ(NetFromGross(rate, 107.5), 100.0);
    EXPECT_EQ(VatFromGross(rate, 107.5), 7.5);
    EXPECT_EQ(FormatAmount(NetFromGross(rate, 119), 2, kComma), "110,70");
    EXPECT_EQ(FormatAmount(VatFromGross(rate, 119), 2, kComma), "8,30");
    EXPECT_EQ(FormatAmount(NetFromGross(rate, 119), -1, kComma), "110,697674418605");
}

TEST(VatFormulas, ComputedInExtendedPrecision)
{
    // (0.01L × 19 + 1) × 0.01 rounded once: 0.011900000000000001 (0x1.85f06f6944674p-7);
    // the same in double arithmetic gives 0.011899999999999999 (…673p-7).
    EXPECT_EQ(GrossFromNet(19, 0.01), 0x1.85f06f6944674p-7);
    // (1 / (0.01L × 19 + 1)) × 1.23: 1.0336134453781511; double arithmetic gives …514.
    EXPECT_EQ(NetFromGross(19, 1.23), 0x1.089ae4089ae4p+0);
    // The share is the double subtraction of the rounded net.
    EXPECT_EQ(VatFromGross(19, 1.23), 1.23 - 0x1.089ae4089ae4p+0);
    EXPECT_EQ(VatFromGross(16, 119), 119 - NetFromGross(16, 119));
}

TEST(VatFormulas, RateMinusHundredDividesByZero)
{
    EXPECT_THROW(NetFromGross(-100, 119), EZeroDivide);
    EXPECT_THROW(VatFromGross(-100, 119), EZeroDivide);
    EXPECT_THROW(NetFromGross(-100, 0), EZeroDivide);
    try {
        NetFromGross(-100, 119);
        FAIL() << "no exception";
    } catch (const EZeroDivide& error) {
        EXPECT_STREQ(error.what(), "Gleitkommadivision durch Null");
    }
    // It is one of ours, so the application-wide handler receives it.
    EXPECT_THROW(NetFromGross(-100, 119), Exception);
    // The rate typed as text reaches the same exact zero.
    EXPECT_THROW(NetFromGross(ParseNumber("-100", kComma), 119), EZeroDivide);
    // A rate next to -100 leaves a tiny factor, not zero: no exception.
    EXPECT_NO_THROW(NetFromGross(-99.99999999999999, 119));
}

TEST(VatFormulas, RateFromAmountsWithZeroNetThrows)
{
    // The calculation command never calls it with net 0; if something does, it is an error.
    EXPECT_THROW(RateFromAmounts(0, 50), EZeroDivide);
    EXPECT_THROW(RateFromAmounts(0, 0), EZeroDivide);
}

TEST(VatFormulas, ExtremeInputsDoNotTrap)
{
    const double max = std::numeric_limits<double>::max();
    EXPECT_EQ(GrossFromNet(19, max), std::numeric_limits<double>::infinity());
    EXPECT_EQ(FormatAmount(GrossFromNet(19, max), 2, kComma), "INF");
    EXPECT_EQ(FormatPlain(GrossFromNet(19, -max), kComma), "-INF");
    EXPECT_EQ(FormatPlain(NetFromGross(-99.99999999999999, max), kComma), "INF");
}

} // namespace
