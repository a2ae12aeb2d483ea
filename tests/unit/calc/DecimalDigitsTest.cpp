// DecimalDigits: the 18-digit expansion and the digit rounding under everything else.
#include "calc/DecimalDigits.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

std::string Text(const DecimalDigits& number)
{
    return std::string(number.digits, number.digits + number.count);
}

TEST(DecimalDigits, ExactValueRoundedToEighteenDigits)
{
    const DecimalDigits tenth = ToDecimalDigits(0.1); // 0.1000000000000000055511...
    EXPECT_FALSE(tenth.negative);
    EXPECT_EQ(Text(tenth), "100000000000000006");
    EXPECT_EQ(tenth.exponent, -1);

    const DecimalDigits price = ToDecimalDigits(-1.005); // 1.00499999999999989...
    EXPECT_TRUE(price.negative);
    EXPECT_EQ(Text(price), "100499999999999989");
    EXPECT_EQ(price.exponent, 0);

    EXPECT_EQ(Text(ToDecimalDigits(1000.005)), "1000005"); // 1000.0049999999999954...
    EXPECT_EQ(ToDecimalDigits(1000.005).exponent, 3);
    EXPECT_EQ(Text(ToDecimalDigits(0.125)), "125");
    EXPECT_EQ(ToDecimalDigits(0.125).exponent, -1);
}

TEST(DecimalDigits, Integers)
{
    EXPECT_EQ(Text(ToDecimalDigits(119)), "119");
    EXPECT_EQ(ToDecimalDigits(119).exponent, 2);
    EXPECT_EQ(Text(ToDecimalDigits(1000)), "1");
    EXPECT_EQ(ToDecimalDigits(1000).exponent, 3);
    EXPECT_EQ(Text(ToDecimalDigits(999999999999999)), "999999999999999");
    EXPECT_EQ(Text(ToDecimalDigits(1e15)), "1");
    EXPECT_EQ(ToDecimalDigits(1e15).exponent, 15);
    EXPECT_EQ(Text(ToDecimalDigits(9007199254740993.0)), "9007199254740992");
    EXPECT_EQ(Text(ToDecimalDigits(1e23)), "999999999999999916"); // 99999999999999991611392
    EXPECT_EQ(ToDecimalDigits(1e23).exponent, 22);
}

TEST(DecimalDigits, ZeroAndExtremes)
{
    EXPECT_TRUE(ToDecimalDigits(0.0).IsZero());
    EXPECT_TRUE(ToDecimalDigits(-0.0).IsZero());
    EXPECT_TRUE(ToDecimalDigits(-0.0).negative);
    const DecimalDigits tiny = ToDecimalDigits(std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(Text(tiny), "494065645841246544");
    EXPECT_EQ(tiny.exponent, -324);
    const DecimalDigits huge = ToDecimalDigits(std::numeric_limits<double>::max());
    EXPECT_EQ(Text(huge), "179769313486231571");
    EXPECT_EQ(huge.exponent, 308);
}

DecimalDigits Make(const char* digits, int32_t exponent)
{
    DecimalDigits number;
    number.count = static_cast<int32_t>(std::char_traits<char>::length(digits));
    std::char_traits<char>::copy(number.digits, digits, number.count);
    number.exponent = exponent;
    return number;
}

TEST(DecimalDigits, RoundToSignificant)
{
    DecimalDigits number = Make("125", -1);
    RoundToSignificant(number, 2);
    EXPECT_EQ(Text(number), "13");

    number = Make("124999999999999999", -1);
    RoundToSignificant(number, 2);
    EXPECT_EQ(Text(number), "12");

    number = Make("999", 0);
    RoundToSignificant(number, 2);
    EXPECT_EQ(Text(number), "1");
    EXPECT_EQ(number.exponent, 1);

    number = Make("1204", 0);
    RoundToSignificant(number, 3);
    EXPECT_EQ(Text(number), "12"); // trailing zero dropped

    number = Make("1296", 0);
    RoundToSignificant(number, 3);
    EXPECT_EQ(Text(number), "13");

    number = Make("12", 0);
    RoundToSignificant(number, 5);
    EXPECT_EQ(Text(number), "12");
}

TEST(DecimalDigits, RoundAtOrAboveTheFirstDigit)
{
    DecimalDigits number = Make("5", -3);
    RoundToSignificant(number, 0);
    EXPECT_EQ(Text(number), "1");
    EXPECT_EQ(number.exponent, -2);

    number = Make("49", -3);
    RoundToSignificant(number, 0);
    EXPECT_TRUE(number.IsZero());

    number = Make("9", -3);
    RoundToSignificant(number, -1);
    EXPECT_TRUE(number.IsZero());
}

} // namespace
