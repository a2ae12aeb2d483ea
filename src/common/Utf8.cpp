// UTF-8 character counting.
#include "common/Utf8.h"

namespace {

// Continuation bytes have the form 10xxxxxx; every other byte begins a character, a stray byte
// included.
bool IsContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

} // namespace

size_t CharacterCount(std::string_view text)
{
    size_t count = 0;
    for (const char byte : text) {
        count += IsContinuationByte(static_cast<unsigned char>(byte)) ? 0 : 1;
    }
    return count;
}

std::string_view CutToCharacters(std::string_view text, size_t maxCharacters)
{
    size_t characters = 0;
    for (size_t index = 0; index < text.size(); ++index) {
        if (IsContinuationByte(static_cast<unsigned char>(text[index]))) {
            continue;
        }
        // Checked at the lead byte of the next character, so the last kept character keeps all its
        // continuation bytes: "äb" cut to 1 character gives the two bytes of "ä".
        if (characters == maxCharacters) {
            return text.substr(0, index);
        }
        ++characters;
    }
    return text;
}
