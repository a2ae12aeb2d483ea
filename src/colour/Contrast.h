// The contrast of two colours as the accessibility guidelines measure it (WCAG 2.1).
#pragma once

#include "platform/SystemColours.h"

// From 1 (the same brightness) to 21 (black on white).
double contrastRatio(Rgb first, Rgb second);

// Below this, a colour alone cannot be told from what is behind it (WCAG 2.1, 1.4.11).
inline constexpr double DistinctContrast = 3.0;
