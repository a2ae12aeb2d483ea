// Texts from the clipboard: the cleaning never grows them, leaves no blank at either end,
// and never changes the value of a text that read before it.
#include "FuzzCheck.h"
#include "calc/ClipboardAmount.h"
#include "calc/VatMath.h"
#include "common/Exceptions.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

// Runs the given parser and turns an EConvertError into an empty result, so that "does not read"
// becomes a value that can be compared; any other exception still leaves the target.
template <typename Parse> std::optional<double> readAmount(Parse parse)
{
    try {
        return parse();
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// Both empty, equal, or both NaN count as the same value; NaN never compares equal to itself, so a
// text that reads as NaN before and after the cleaning would fail without the isnan case.
bool sameValue(std::optional<double> a, std::optional<double> b)
{
    return a == b || (a && b && std::isnan(*a) && std::isnan(*b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    // The first byte only selects options, so an input without it has no text to test.
    if (size < 1) {
        return 0;
    }
    // Bit 0 picks the German layout (comma as decimal, dot as group) and bit 1 the bookkeeping
    // mode; every byte after the first is the clipboard text.
    const bool german = (data[0] & 1) != 0;
    const bool bookkeeping = (data[0] & 2) != 0;
    const char decimal = german ? ',' : '.';
    const char group = german ? '.' : ',';
    const std::string_view text = asText(data + 1, size - 1);
    // An int length is what the %.*s in the messages expects.
    const int length = static_cast<int>(text.size());

    const std::string cleaned = cleanClipboardAmount(text, {bookkeeping, group});
    FUZZ_CHECK(cleaned.size() <= text.size(), "'%.*s' grew to '%s'", length, text.data(),
               cleaned.c_str());
    // Outside bookkeeping, the cleaned text must be one unbroken piece of the input, so the
    // cleaning may only cut at the ends; bookkeeping mode is not held to this.
    if (!bookkeeping) {
        FUZZ_CHECK(text.find(cleaned) != std::string_view::npos, "'%.*s' became '%s'", length,
                   text.data(), cleaned.c_str());
    }
    // Each blank is matched as its whole byte sequence, so a multi-byte blank at either end is
    // caught.
    for (const std::string_view space : {" ", "\t", "\r", "\n", "\xC2\xA0", "\xE2\x80\xAF"}) {
        FUZZ_CHECK(!cleaned.starts_with(space) && !cleaned.ends_with(space),
                   "'%.*s' left a blank at an end: '%s'", length, text.data(), cleaned.c_str());
    }

    // A text that read before reads as the same value after the cleaning.
    const auto parse = [&](std::string_view amount) {
        return bookkeeping ? parseGroupedNumber(amount, decimal, group)
                           : ParseNumber(amount, decimal);
    };
    const std::optional<double> before = readAmount([&] { return parse(text); });
    // Only a text that already read is held to its value; one that reads only after the cleaning
    // passes.
    if (before) {
        const std::optional<double> after = readAmount([&] { return parse(cleaned); });
        FUZZ_CHECK(sameValue(before, after), "'%.*s' read as %.17g, cleaned '%s' differently",
                   length, text.data(), *before, cleaned.c_str());
    }
    return 0;
}
