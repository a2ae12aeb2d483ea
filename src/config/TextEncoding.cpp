// UTF-8 validation and Windows-1252 decoding for files written on Windows.
#include "config/TextEncoding.h"

#include "text/Utf8.h"

#include <array>
#include <cstdint>

namespace {

// Code points of the bytes 0x80..0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char32_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// Walks the text one sequence at a time and rejects it at the first bad lead byte, truncated
// sequence, bad continuation, overlong form, surrogate or code point above U+10FFFF; an empty view
// is valid.
bool isValidUtf8(std::string_view bytes)
{
    size_t index = 0;
    while (index < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[index]);
        if (lead < 0x80) {
            ++index;
            continue;
        }
        size_t length = 0;
        char32_t codePoint = 0;
        char32_t smallest = 0;
        // C0 and C1 are left out because any two-byte form with them encodes below 0x80; stray
        // continuations 0x80..0xBF and leads 0xF5..0xFF also fall to the else branch.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
            smallest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
            smallest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
            smallest = 0x10000;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text fails here; index < size holds, so the
        // subtraction cannot wrap.
        if (bytes.size() - index < length) {
            return false;
        }
        for (size_t offset = 1; offset < length; ++offset) {
            const auto next = static_cast<unsigned char>(bytes[index + offset]);
            if (!isUtf8Continuation(static_cast<char>(next))) {
                return false;
            }
            // Each continuation adds its low six bits, so C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // smallest rejects overlong forms (E0 80 80 gives 0, below 0x800); F4 90 80 80 gives
        // 0x110000, above the limit; ED A0 80 gives 0xD800, a surrogate.
        if (codePoint < smallest || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        index += length;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    // Bytes of 0x80 and above grow to two or three UTF-8 bytes, so an extra quarter is reserved;
    // this is only a size hint.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // Byte 0x85, for example, reads entry 5 of the table; bytes 0xA0..0xFF keep their value as
        // the code point, so 0xE9 becomes U+00E9, written C3 A9.
        if (value >= 0x80 && value <= 0x9F) {
            appendUtf8(out, Windows1252High[value - 0x80]);
        } else {
            appendUtf8(out, value);
        }
    }
    return out;
}

std::string decodeUtf8OrWindows1252(std::string_view bytes)
{
    // The choice is made once for the whole text, so pure ASCII comes back unchanged, and a single
    // invalid sequence sends every byte through Windows-1252.
    if (isValidUtf8(bytes)) {
        return std::string(bytes);
    }
    return windows1252ToUtf8(bytes);
}
