// The tray menu's conversions: captions and copied results for each kind, and the failing
// formula at -100 %.
#include "calc/TrayConversion.h"

#include "calc/VatMath.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

namespace {

std::string twoDecimals(double value)
{
    return FormatAmount(value, 2, ',');
}

struct TrayCase {
    TrayConversionKind kind;
    double amount;
    const char* amountText;
    double rate;
    const char* rateText;
    const char* caption;
    const char* result;
};

TEST(TrayConversion, CaptionsAndResultsOfEachKind)
{
    const TrayCase cases[] = {
        {TrayConversionKind::GrossFromNet, 100, "100", 19, "19",
         "119,00 [Brutto zu 100 (Netto) bei 19% MwSt.]", "119,00"},
        {TrayConversionKind::VatFromNet, 100, "100", 19, "19",
         "19,00 [MwSt.-Anteil zu 100 (Netto) bei 19% MwSt.]", "19,00"},
        {TrayConversionKind::NetFromGross, 119, "119", 19, "19",
         "100,00 [Netto zu 119 (Brutto) bei 19% MwSt.]", "100,00"},
        {TrayConversionKind::VatFromGross, 119, "119", 19, "19",
         "19,00 [MwSt.-Anteil zu 119 (Brutto) bei 19% MwSt.]", "19,00"},
        // The texts are shown as the user wrote them, the result as formatted.
        {TrayConversionKind::GrossFromNet, 1000, "1.000", 7, "7,0",
         "1070,00 [Brutto zu 1.000 (Netto) bei 7,0% MwSt.]", "1070,00"},
        {TrayConversionKind::VatFromGross, -50, "-50", 19, "19",
         "-7,98 [MwSt.-Anteil zu -50 (Brutto) bei 19% MwSt.]", "-7,98"},
        // At -100 % the net side still works: nothing is divided.
        {TrayConversionKind::GrossFromNet, 100, "100", -100, "-100",
         "0,00 [Brutto zu 100 (Netto) bei -100% MwSt.]", "0,00"},
    };
    for (const TrayCase& c : cases) {
        const TrayConversion conversion =
            trayConversion(c.kind, c.amount, c.rate, c.amountText, c.rateText, twoDecimals);
        EXPECT_EQ(conversion.caption, c.caption);
        EXPECT_EQ(conversion.result, c.result);
    }
}

TEST(TrayConversion, GrossSideFailsAtMinusHundredPercent)
{
    for (const TrayConversionKind kind :
         {TrayConversionKind::NetFromGross, TrayConversionKind::VatFromGross}) {
        EXPECT_THROW(trayConversion(kind, 100, -100, "100", "-100", twoDecimals), EZeroDivide);
    }
}

} // namespace
