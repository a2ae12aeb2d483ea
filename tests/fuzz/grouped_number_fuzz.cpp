// Grouped numbers from a field or the clipboard: whatever reads, reads as its ungrouped text
// does, is correctly grouped, and what the program writes grouped always reads back.
#include "FuzzCheck.h"
#include "calc/VatMath.h"
#include "common/Exceptions.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The text without its group separators; checks that the first group holds one to three
// digits and every later one exactly three.
std::string withoutGrouping(std::string_view text, char group)
{
    const auto checkGroup = [&](size_t digits, bool first) {
        FUZZ_CHECK(first ? digits >= 1 && digits <= 3 : digits == 3, "'%.*s': a group of %zu",
                   static_cast<int>(text.size()), text.data(), digits);
    };
    std::string plain;
    size_t run = 0;
    bool grouped = false;
    for (const char c : text) {
        if (c == group) {
            checkGroup(run, !grouped);
            grouped = true;
            run = 0;
            continue;
        }
        if (isDigit(c)) {
            ++run;
        } else {
            if (grouped) {
                checkGroup(run, false);
            }
            grouped = false;
            run = 0;
        }
        plain += c;
    }
    if (grouped) {
        checkGroup(run, false);
    }
    return plain;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    const bool german = (data[0] & 1) != 0;
    const char decimal = german ? ',' : '.';
    const char group = german ? '.' : ',';
    const int32_t round = static_cast<int32_t>(data[1] % 20) - 1; // -1 to 18
    const std::string_view text = asText(data + 2, size - 2);

    double value = 0;
    try {
        value = parseGroupedNumber(text, decimal, group);
    } catch (const EConvertError&) {
        return 0;
    }
    FUZZ_CHECK(std::isfinite(value), "'%.*s' read as %g", static_cast<int>(text.size()),
               text.data(), value);
    if (text.find(group) != std::string_view::npos) {
        // A grouped text is the ungrouped one with its separators: never another value.
        const std::string plain = withoutGrouping(text, group);
        double plainValue = 0;
        try {
            plainValue = ParseNumber(plain, decimal);
        } catch (const EConvertError&) {
            FUZZ_CHECK(false, "'%.*s' read, but '%s' does not", static_cast<int>(text.size()),
                       text.data(), plain.c_str());
        }
        FUZZ_CHECK(plainValue == value || std::isnan(value), "'%.*s' read as %.17g, '%s' as %.17g",
                   static_cast<int>(text.size()), text.data(), value, plain.c_str(), plainValue);
        FUZZ_CHECK(plain.find_first_of("Ee") == std::string::npos,
                   "'%.*s': an exponent on a grouped number", static_cast<int>(text.size()),
                   text.data());
    }

    // What the program writes grouped reads back as the ungrouped text does.
    const std::string amount = FormatAmount(value, round, decimal);
    const std::string grouped = groupThousands(amount, decimal, group);
    // (Rounded to 15 digits, the largest doubles exceed the range: both refuse them.)
    const auto read = [](auto parse) -> std::optional<double> {
        try {
            return parse();
        } catch (const EConvertError&) {
            return std::nullopt;
        }
    };
    const std::optional<double> back =
        read([&] { return parseGroupedNumber(grouped, decimal, group); });
    const std::optional<double> plainBack = read([&] { return ParseNumber(amount, decimal); });
    FUZZ_CHECK(back == plainBack, "'%s' and '%s' read differently", grouped.c_str(),
               amount.c_str());
    return 0;
}
