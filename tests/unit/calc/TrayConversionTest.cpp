// The tray menu's conversions: captions and copied results for each kind, and the failing
// formula at -100 %.
#include "calc/TrayConversion.h"

#include "calc/VatMath.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace {

std::string twoDecimals(double value)
{
    return FormatAmount(value, 2, ',');
}

// The list's item of that menu name.
const TrayConversionItem& trayItemNamed(std::string_view name)
{
    for (const TrayConversionItem& item : TrayConversions) {
        if (item.name == name) {
            return item;
        }
    }
    throw std::invalid_argument(std::string(name));
}

struct TrayCase {
    const char* item;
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
        {"Brutto1", 100, "100", 19, "19", "119,00 [Brutto zu 100 (Netto) bei 19% MwSt.]", "119,00"},
        {"BruttoPart1", 100, "100", 19, "19", "19,00 [MwSt.-Anteil zu 100 (Netto) bei 19% MwSt.]",
         "19,00"},
        {"Netto1", 119, "119", 19, "19", "100,00 [Netto zu 119 (Brutto) bei 19% MwSt.]", "100,00"},
        {"NettoPart1", 119, "119", 19, "19", "19,00 [MwSt.-Anteil zu 119 (Brutto) bei 19% MwSt.]",
         "19,00"},
        // The texts are shown as the user wrote them, the result as formatted.
        {"Brutto1", 1000, "1.000", 7, "7,0", "1070,00 [Brutto zu 1.000 (Netto) bei 7,0% MwSt.]",
         "1070,00"},
        {"NettoPart1", -50, "-50", 19, "19", "-7,98 [MwSt.-Anteil zu -50 (Brutto) bei 19% MwSt.]",
         "-7,98"},
        // At -100 % the net side still works: nothing is divided.
        {"Brutto1", 100, "100", -100, "-100", "0,00 [Brutto zu 100 (Netto) bei -100% MwSt.]",
         "0,00"},
    };
    for (const TrayCase& c : cases) {
        const TrayConversion conversion = trayConversion(trayItemNamed(c.item), c.amount, c.rate,
                                                         c.amountText, c.rateText, twoDecimals);
        EXPECT_EQ(conversion.caption, c.caption);
        EXPECT_EQ(conversion.result, c.result);
    }
}

TEST(TrayConversion, GrossSideFailsAtMinusHundredPercent)
{
    for (const TrayConversionItem& item : TrayConversions) {
        SCOPED_TRACE(std::string(item.name));
        if (item.amount == TrayAmount::Gross) {
            EXPECT_THROW(trayConversion(item, 100, -100, "100", "-100", twoDecimals), EZeroDivide);
        } else {
            EXPECT_NO_THROW(trayConversion(item, 100, -100, "100", "-100", twoDecimals));
        }
    }
}

// The tape row of a copy holds the clipboard's amount on its side and both results of that
// side, whichever of the two the item copies.
TEST(TrayConversion, TapeRowOfEachItem)
{
    struct Side {
        const char* net;
        const char* share;
        const char* gross;
    };
    const Side netSide = {"100,00", "19,00", "119,00"};
    const Side grossSide = {"84,03", "15,97", "100,00"};
    for (const TrayConversionItem& item : TrayConversions) {
        SCOPED_TRACE(std::string(item.name));
        const TrayConversion conversion = trayConversion(item, 100, 19, "100", "19", twoDecimals);
        const Side& side = item.amount == TrayAmount::Net ? netSide : grossSide;
        EXPECT_EQ(conversion.net, side.net);
        EXPECT_EQ(conversion.share, side.share);
        EXPECT_EQ(conversion.gross, side.gross);
        EXPECT_TRUE(conversion.result == conversion.net || conversion.result == conversion.share ||
                    conversion.result == conversion.gross)
            << conversion.result;
    }
}

} // namespace
