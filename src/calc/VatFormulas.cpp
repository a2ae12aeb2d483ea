// The VAT formulas in 80-bit extended precision: (119 / 100 - 1) * 100 gives the rate 19 exactly.
#include "calc/VatMath.h"
#include "common/Exceptions.h"

#include <limits>

// The formulas rely on the wider mantissa of long double before each result is narrowed to double,
// so the build stops on platforms where long double lacks it.
static_assert(std::numeric_limits<long double>::digits == 64,
              "the formulas need the x87 80-bit extended format for long double");

namespace {

// Held as long double, so kPercent * rate is computed in extended precision rather than as a
// double product.
constexpr long double kPercent = 0.01L;
constexpr const char* kZeroDivideMessage = "Gleitkommadivision durch Null";

} // namespace

double GrossFromNet(double rate, double net)
{
    return static_cast<double>((kPercent * rate + 1) * net);
}

double VatFromNet(double rate, double net)
{
    return static_cast<double>((kPercent * rate) * net);
}

double NetFromGross(double rate, double gross)
{
    const long double factor = kPercent * rate + 1;
    // For example, at rate -100 the factor is zero, and the exception is thrown instead of
    // dividing.
    if (factor == 0) {
        throw EZeroDivide(kZeroDivideMessage);
    }
    return static_cast<double>((1 / factor) * gross);
}

double VatFromGross(double rate, double gross)
{
    // Any zero-divide exception comes from NetFromGross; the subtraction itself is done in double.
    const double net = NetFromGross(rate, gross);
    return gross - net;
}

double RateFromAmounts(double net, double gross)
{
    // A zero net amount has no rate, so it throws rather than dividing.
    if (net == 0) {
        throw EZeroDivide(kZeroDivideMessage);
    }
    return static_cast<double>((static_cast<long double>(gross) / net - 1) * 100);
}
