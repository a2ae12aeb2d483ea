// Numbers typed into a field: whatever parses formats back into a text that parses again to
// the same value, within the rounding the decimals allow.
#include "FuzzCheck.h"
#include "calc/VatMath.h"
#include "common/Exceptions.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace {

double parseBack(const std::string& text, char separator, const char* what, double value)
{
    try {
        return ParseNumber(text, separator);
    } catch (const EConvertError&) {
        FUZZ_CHECK(false, "%s of %.17g gave '%s', which does not parse", what, value, text.c_str());
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    const char separator = (data[0] & 1) != 0 ? ',' : '.';
    const int32_t round = static_cast<int32_t>(data[1] % 21) - 2; // -2 to 18
    const std::string_view text = asText(data + 2, size - 2);

    double value = 0;
    try {
        value = ParseNumber(text, separator);
    } catch (const EConvertError&) {
        return 0;
    }
    FUZZ_CHECK(std::isfinite(value), "'%.*s' parsed to %g", static_cast<int>(text.size()),
               text.data(), value);

    // The plain form keeps 15 significant digits.
    const std::string plain = FormatPlain(value, separator);
    const double plainBack = parseBack(plain, separator, "FormatPlain", value);
    FUZZ_CHECK(std::fabs(plainBack - value) <= std::fabs(value) * 1e-14 + 1e-320,
               "FormatPlain(%.17g) = '%s' reads %.17g", value, plain.c_str(), plainBack);

    // A rounded amount is off by at most half its last decimal, or by the 15-digit limit.
    const std::string amount = FormatAmount(value, round, separator);
    const double amountBack = parseBack(amount, separator, "FormatAmount", value);
    const double decimals = round < 0 ? 0 : std::pow(10.0, -round) / 2;
    const double allowed = (decimals + std::fabs(value) * 1e-14) * (1 + 1e-9) + 1e-320;
    FUZZ_CHECK(std::fabs(amountBack - value) <= allowed,
               "FormatAmount(%.17g, %d) = '%s' reads %.17g", value, round, amount.c_str(),
               amountBack);
    FUZZ_CHECK(amount.find(separator == ',' ? '.' : ',') == std::string::npos,
               "FormatAmount(%.17g, %d) = '%s' holds the other separator", value, round,
               amount.c_str());
    return 0;
}
