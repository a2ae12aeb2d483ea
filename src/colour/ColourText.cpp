// Conversions between colour texts, colour values and screen colours.
#include "colour/ColourText.h"

#include "common/Exceptions.h"
#include "text/Ascii.h"

#include <cstdio>
#include <limits>
#include <optional>

namespace {

// Sets the highest byte to FF over the index, so systemColourValue(5) is 0xFF000005, which
// resolveColour reads back as system colour 5; every index used here is below 256 and so stays in
// the lowest byte.
constexpr int32_t systemColourValue(int index)
{
    return static_cast<int32_t>(0xFF000000u | static_cast<uint32_t>(index));
}

// The system colour that clDefault and clNone resolve to; it is the lowest byte of clWindowText.
constexpr int WindowTextIndex = 8;

// Returns nothing instead of throwing, so colourFromText can throw one message for every failed
// text. Blanks and tabs are skipped only at the front; any trailing character that is not a digit
// of the base fails.
std::optional<int32_t> parseColourNumber(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    bool negative = false;
    // The sign comes before the prefix, so "-$10" reads as -16.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    bool hexadecimal = false;
    if (text.starts_with('$')) {
        hexadecimal = true;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        hexadecimal = true;
        text.remove_prefix(2);
    }
    // A bare sign or prefix has no digits and fails.
    if (text.empty()) {
        return std::nullopt;
    }
    // Hexadecimal covers all 32 bits; decimal stops at the signed range.
    const uint64_t limit = hexadecimal ? 0xFFFFFFFFull
                           : negative  ? uint64_t{1} << 31
                                       : uint64_t{std::numeric_limits<int32_t>::max()};
    const uint64_t base = hexadecimal ? 16 : 10;
    uint64_t magnitude = 0;
    for (const char c : text) {
        const int digit = hexDigitValue(c);
        if (digit < 0 || static_cast<uint64_t>(digit) >= base) {
            return std::nullopt;
        }
        magnitude = magnitude * base + static_cast<uint64_t>(digit);
        // Checking after every digit keeps the magnitude far below 64-bit overflow. "2147483648"
        // fails, while "-2147483648" passes, because the negative limit is 2^31.
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    // Negating in unsigned arithmetic avoids signed overflow at 2^31; the bits then wrap to int32,
    // so "$FF000008" gives the negative value clWindowText.
    const uint32_t bits = static_cast<uint32_t>(magnitude);
    return static_cast<int32_t>(negative ? 0u - bits : bits);
}

} // namespace

// Both lookups take the first matching entry, so this order decides ties. Values are 00BBGGRR:
// clRed 0x0000FF keeps red in the lowest byte.
const std::array<ColourName, 52> ColourNames = {{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clActiveBorder", systemColourValue(10)},
    {"clActiveCaption", systemColourValue(2)},
    {"clAppWorkSpace", systemColourValue(12)},
    {"clBackground", systemColourValue(1)},
    {"clBtnFace", systemColourValue(15)},
    {"clBtnHighlight", systemColourValue(20)},
    {"clBtnShadow", systemColourValue(16)},
    {"clBtnText", systemColourValue(18)},
    {"clCaptionText", systemColourValue(9)},
    {"clDefault", clDefault},
    {"clGradientActiveCaption", systemColourValue(27)},
    {"clGradientInactiveCaption", systemColourValue(28)},
    {"clGrayText", systemColourValue(17)},
    {"clHighlight", systemColourValue(13)},
    {"clHighlightText", systemColourValue(14)},
    {"clHotLight", systemColourValue(26)},
    {"clInactiveBorder", systemColourValue(11)},
    {"clInactiveCaption", systemColourValue(3)},
    {"clInactiveCaptionText", systemColourValue(19)},
    {"clInfoBk", systemColourValue(24)},
    {"clInfoText", systemColourValue(23)},
    {"clMenu", systemColourValue(4)},
    {"clMenuBar", systemColourValue(30)},
    {"clMenuHighlight", systemColourValue(29)},
    {"clMenuText", systemColourValue(7)},
    {"clNone", clNone},
    {"clScrollBar", systemColourValue(0)},
    {"cl3DDkShadow", systemColourValue(21)},
    {"cl3DLight", systemColourValue(22)},
    {"clWindow", systemColourValue(5)},
    {"clWindowFrame", systemColourValue(6)},
    {"clWindowText", clWindowText},
}};

// Names are tried before numbers.
int32_t colourFromText(std::string_view text)
{
    for (const ColourName& entry : ColourNames) {
        if (equalsIgnoringAsciiCase(entry.name, text)) {
            return entry.value;
        }
    }
    if (const std::optional<int32_t> number = parseColourNumber(text)) {
        return *number;
    }
    throw EConvertError("'" + std::string(text) + "' ist kein gültiger Farbwert");
}

// Gives a text that colourFromText reads back to the same value: a name, or "$" and 8 hexadecimal
// digits, e.g. -1 gives "$FFFFFFFF". The buffer of 10 holds "$", 8 digits and the terminator.
std::string colourToText(int32_t colour)
{
    for (const ColourName& entry : ColourNames) {
        if (entry.value == colour) {
            return std::string(entry.name);
        }
    }
    char text[10];
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(static_cast<uint32_t>(colour)));
    return text;
}

Rgb resolveColour(int32_t colour, const SystemColours& systemColours)
{
    const auto bits = static_cast<uint32_t>(colour);
    // Tested first because neither value has FF as its highest byte, so both would otherwise be
    // taken as RGB.
    if (colour == clDefault || colour == clNone) {
        return systemColours.systemColour(WindowTextIndex);
    }
    // clWindowText, 0xFF000008, resolves to system colour 8.
    if ((bits >> 24) == 0xFF) {
        return systemColours.systemColour(static_cast<int>(bits & 0xFF));
    }
    // Any other highest byte is ignored. 0x00C0DCC0 gives red C0, green DC, blue C0.
    return Rgb{static_cast<uint8_t>(bits & 0xFF), static_cast<uint8_t>((bits >> 8) & 0xFF),
               static_cast<uint8_t>((bits >> 16) & 0xFF)};
}
