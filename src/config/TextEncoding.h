// Reading texts that may come from Windows: UTF-8 when valid, otherwise Windows-1252.
#pragma once

#include <string>
#include <string_view>

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// Converts Windows-1252 bytes to UTF-8. The five bytes the code page leaves undefined
// become the C1 control of the same number, as Windows' own conversion does.
std::string windows1252ToUtf8(std::string_view bytes);

// The text as UTF-8: unchanged when it already is valid UTF-8, else read as Windows-1252.
std::string decodeUtf8OrWindows1252(std::string_view bytes);
