// Letter case and hex digits of ASCII alone: file formats and protocols compare their names
// this way, whatever the user's locale says.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

constexpr char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view left, std::string_view right)
{
    return std::ranges::equal(left, right,
                              [](char a, char b) { return asciiLower(a) == asciiLower(b); });
}

inline std::string asciiLowered(std::string text)
{
    for (char& c : text) {
        c = asciiLower(c);
    }
    return text;
}

inline std::string asciiUppered(std::string_view text)
{
    std::string result(text);
    for (char& c : result) {
        c = asciiUpper(c);
    }
    return result;
}

// The digit's value, or -1 for any other character.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
