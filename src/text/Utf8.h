// Writing UTF-8, and counting and cutting UTF-8 texts by characters, never inside a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The number of characters (code points) in a UTF-8 text; stray bytes count one each.
size_t utf8CharacterCount(std::string_view text);

// The longest start of the text that holds at most maxCharacters characters.
std::string_view cutToCharacters(std::string_view text, size_t maxCharacters);

// A byte that continues a character instead of starting one.
constexpr bool isUtf8Continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Appends the code point; one that no UTF-8 text may hold (a surrogate, beyond U+10FFFF)
// becomes U+FFFD.
void appendUtf8(std::string& text, char32_t codePoint);
