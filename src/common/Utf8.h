// Counting and cutting UTF-8 texts by characters, never inside a character.
#pragma once

#include <cstddef>
#include <string_view>

// The number of characters (code points) in a UTF-8 text; stray bytes count one each.
size_t CharacterCount(std::string_view text);

// The longest start of the text that holds at most maxCharacters characters.
std::string_view CutToCharacters(std::string_view text, size_t maxCharacters);
