// The contrast ratio against the values the accessibility guidelines' own examples give.
#include "colour/Contrast.h"

#include <gtest/gtest.h>

namespace {

struct ContrastCase {
    Rgb first;
    Rgb second;
    double ratio;
};

TEST(ContrastRatio, MatchesTheGuidelinesFormula)
{
    const ContrastCase cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},          // the extremes
        {{255, 255, 255}, {0, 0, 0}, 21.0},          // order does not matter
        {{120, 120, 120}, {120, 120, 120}, 1.0},     // the same colour
        {{255, 0, 0}, {255, 255, 255}, 3.998},       // red on white, the default highlight
        {{255, 255, 0}, {255, 255, 255}, 1.074},     // yellow on white: not to be seen
        {{0x76, 0x76, 0x76}, {255, 255, 255}, 4.54}, // the lightest grey readable on white
        {{0, 0, 128}, {0x2a, 0x2a, 0x2a}, 1.115},    // navy on a dark field
    };
    for (const ContrastCase& c : cases) {
        EXPECT_NEAR(contrastRatio(c.first, c.second), c.ratio, 0.01)
            << int(c.first.red) << "," << int(c.first.green) << "," << int(c.first.blue);
    }
}

TEST(ContrastRatio, TheThresholdForNonTextMarks)
{
    EXPECT_GE(contrastRatio({255, 0, 0}, {255, 255, 255}), DistinctContrast);
    EXPECT_LT(contrastRatio({255, 255, 0}, {255, 255, 255}), DistinctContrast);
}

} // namespace
