// What the RTF control words of our documents mean, apart from the reader's group machine.
#pragma once

#include "info/RtfReader.h"

#include <optional>
#include <string_view>

enum class RtfDestination { Text, Skip, FontTable, ColourTable };

// The destination a control word opens: the font or colour table, or one whose text is
// skipped; none for every other word.
std::optional<RtfDestination> destinationOfWord(std::string_view word);

// The character a control word stands for (\line, \emdash, the typographic quotes).
std::optional<char32_t> characterOfWord(std::string_view word);

// Applies a character or paragraph formatting word with its parameter (value: the
// parameter, 1 without one); false when the word is neither.
bool applyFormattingWord(std::string_view word, std::optional<int> parameter, int value,
                         RtfCharFormat& chars, RtfParagraphFormat& paragraph);

// The Windows code page a control word switches to (\ansicpgN, \pc, \pca, \mac).
std::optional<int> codePageOfWord(std::string_view word, int value);
