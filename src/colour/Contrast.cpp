// Relative luminance of sRGB colours and their contrast ratio.
#include "colour/Contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// Undoes the sRGB curve: 0 gives 0 and 255 gives 1.
double linear(uint8_t value)
{
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Rgb colour)
{
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
}

} // namespace

double contrastRatio(Rgb first, Rgb second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // The lighter colour goes on top, so the ratio is at least 1. The added 0.05 keeps black on
    // black finite: white on black is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
