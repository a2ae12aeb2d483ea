/*
 * Builds one tray conversion. The item's own formula gives the copied result, and the caption
 * repeats amountText and rateText unchanged. The three tape values are worked out for the side the
 * item takes the amount to be on.
 */
#include "calc/TrayConversion.h"

#include "calc/VatMath.h"

TrayConversion trayConversion(const TrayConversionItem& item, double amount, double rate,
                              std::string_view amountText, std::string_view rateText,
                              const std::function<std::string(double)>& formatResult)
{
    TrayConversion conversion;
    conversion.result = formatResult(item.compute(rate, amount));
    const bool net = item.amount == TrayAmount::Net;
    conversion.caption = conversion.result + " [" + std::string(item.resultName) + " zu " +
                         std::string(amountText) + " (" + (net ? "Netto" : "Brutto") + ") bei " +
                         std::string(rateText) + "% MwSt.]";
    // For a net amount the amount itself is the net value; for a gross amount it is the gross
    // value. The other two values come from the matching formulas, each passed through
    // formatResult.
    if (net) {
        conversion.net = formatResult(amount);
        conversion.share = formatResult(VatFromNet(rate, amount));
        conversion.gross = formatResult(GrossFromNet(rate, amount));
    } else {
        conversion.net = formatResult(NetFromGross(rate, amount));
        conversion.share = formatResult(VatFromGross(rate, amount));
        conversion.gross = formatResult(amount);
    }
    return conversion;
}
