// Writing and counting UTF-8.
#include "text/Utf8.h"

size_t utf8CharacterCount(std::string_view text)
{
    size_t count = 0;
    for (const char byte : text) {
        // Every byte that is not a continuation byte starts a character, so a stray lead or
        // invalid byte also counts as one; "ä" (C3 A4) counts 1.
        count += isUtf8Continuation(byte) ? 0 : 1;
    }
    return count;
}

std::string_view cutToCharacters(std::string_view text, size_t maxCharacters)
{
    size_t characters = 0;
    for (size_t index = 0; index < text.size(); ++index) {
        if (isUtf8Continuation(text[index])) {
            continue;
        }
        // Cuts at the lead byte of the first character past the limit, so no character is split; a
        // maxCharacters of 0 gives an empty view.
        if (characters == maxCharacters) {
            return text.substr(0, index);
        }
        ++characters;
    }
    return text;
}

void appendUtf8(std::string& text, char32_t codePoint)
{
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        codePoint = 0xFFFD;
    }
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        // Two bytes carry 11 bits: U+00E4 gives C3 A4.
        text += static_cast<char>(0xC0 | (codePoint >> 6));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | (codePoint >> 12));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // Four bytes carry 21 bits: U+1F600 gives F0 9F 98 80.
        text += static_cast<char>(0xF0 | (codePoint >> 18));
        text += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}
