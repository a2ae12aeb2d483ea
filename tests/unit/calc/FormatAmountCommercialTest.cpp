// Commercial rounding: halves judged on the 15 digits the plain form shows, so every cent
// amount agrees with the exact decimal result a bookkeeper computes.
#include "calc/VatMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Cents as "1234,56", for the exact reference.
std::string centsText(int64_t cents)
{
    const std::string sign = cents < 0 ? "-" : "";
    const int64_t magnitude = cents < 0 ? -cents : cents;
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2) {
        fraction.insert(0, "0");
    }
    return sign + std::to_string(magnitude / 100) + "," + fraction;
}

// Half away from zero of numerator / 100 for a non-negative numerator.
int64_t roundedHundredths(int64_t numerator)
{
    return (numerator + 50) / 100;
}

} // namespace

TEST(formatAmountCommercial, HalvesAreJudgedOnTheShownDigits)
{
    // value, decimals, commercial, the binary-judged FormatAmount for comparison
    const std::vector<std::tuple<double, int32_t, std::string, std::string>> cases{
        {0.595, 2, "0,60", "0,59"}, // net 0,50 at 19 %: the gross amount
        {0.285, 2, "0,29", "0,28"}, // net 1,50 at 19 %: the VAT
        {1.005, 2, "1,01", "1,00"}, // stored just below the half
        {2.675, 2, "2,68", "2,67"},
        {-2.675, 2, "-2,68", "-2,67"}, // halves away from zero on both sides
        {2.5, 0, "3", "3"},
        {-0.5, 0, "-1", "-1"},
        {0.125, 2, "0,13", "0,13"}, // exact in binary: both agree
        {0.124999, 2, "0,12", "0,12"},
        {std::nextafter(0.005, 0.0), 2, "0,01", "0,00"}, // 15 digits make it 0,005
        {119.0, 2, "119,00", "119,00"},
        {1e20, 2, "1E20", "1E20"}, // beyond fixed notation as FormatAmount
    };
    for (const auto& [value, decimals, commercial, binary] : cases) {
        EXPECT_EQ(formatAmountCommercial(value, decimals, ','), commercial) << value;
        EXPECT_EQ(FormatAmount(value, decimals, ','), binary) << value;
    }
}

TEST(formatAmountCommercial, NoRoundingIsThePlainForm)
{
    for (const double value : {0.595, 84.03361344537815, -1e-7, 0.0}) {
        EXPECT_EQ(formatAmountCommercial(value, -1, ','), FormatPlain(value, ','));
        EXPECT_EQ(formatAmountCommercial(value, -5, '.'), FormatPlain(value, '.'));
    }
}

// Every net amount from 0,01 to 1000,00 at 7 % and 19 %, as the window computes VAT and
// gross from the typed text, against the exact decimal result rounded half up.
TEST(formatAmountCommercial, EveryCentAmountMatchesExactDecimalRounding)
{
    int mismatches = 0;
    int binaryMismatches = 0;
    for (const int64_t rate : {7, 19}) {
        for (int64_t cents = 1; cents <= 100000; ++cents) {
            const double net = ParseNumber(centsText(cents), ',');
            const double rateValue = static_cast<double>(rate);
            const std::string vat = centsText(roundedHundredths(cents * rate));
            const std::string gross = centsText(roundedHundredths(cents * (100 + rate)));
            const double vatValue = VatFromNet(rateValue, net);
            const double grossValue = GrossFromNet(rateValue, net);
            if (formatAmountCommercial(vatValue, 2, ',') != vat) {
                ADD_FAILURE() << centsText(cents) << " at " << rate << " %: VAT "
                              << formatAmountCommercial(vatValue, 2, ',') << ", exact " << vat;
                if (++mismatches > 10) {
                    return;
                }
            }
            if (formatAmountCommercial(grossValue, 2, ',') != gross) {
                ADD_FAILURE() << centsText(cents) << " at " << rate << " %: gross "
                              << formatAmountCommercial(grossValue, 2, ',') << ", exact " << gross;
                if (++mismatches > 10) {
                    return;
                }
            }
            binaryMismatches += FormatAmount(vatValue, 2, ',') != vat;
            binaryMismatches += FormatAmount(grossValue, 2, ',') != gross;
        }
    }
    // The default rule differs on purpose; the range really contains such halves.
    EXPECT_GT(binaryMismatches, 1000);
}
