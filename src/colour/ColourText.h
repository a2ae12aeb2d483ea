// Colour texts as the settings store them: one of 52 names, or a 32-bit number.
//
// A colour value holds, from the most significant byte, 00, blue, green, red. A value whose
// highest byte is FF stands for the desktop's system colour whose index is the lowest byte.
#pragma once

#include "platform/SystemColours.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int32_t clRed = 0x000000FF;
inline constexpr int32_t clBlue = 0x00FF0000;
inline constexpr int32_t clWindowText = static_cast<int32_t>(0xFF000008);
inline constexpr int32_t clNone = 0x1FFFFFFF;
inline constexpr int32_t clDefault = 0x20000000;

struct ColourName {
    std::string_view name;
    int32_t value;
};

// The named colours in their customary order (the order a colour list shows them in).
extern const std::array<ColourName, 52> ColourNames;

// The colour of a name (letter case ignored) or of an integer: optional leading blanks, an
// optional sign, then decimal digits or hexadecimal digits after "$" or "0x". Hexadecimal
// takes up to 8 digits (so $FF000008 is a system colour); decimal must fit 32 signed bits.
// Throws EConvertError naming the text otherwise.
int32_t colourFromText(std::string_view text);

// The name of a named colour, any other value as "$" and 8 upper-case hexadecimal digits.
std::string colourToText(int32_t colour);

// The colour to paint with. clDefault and clNone carry no colour of their own; since we paint
// text with them they resolve to the window text colour, which always stays readable.
Rgb resolveColour(int32_t colour, const SystemColours& systemColours);
