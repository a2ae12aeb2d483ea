#include "calc/TrayConversion.h"

#include "calc/VatMath.h"

TrayConversion trayConversion(TrayConversionKind kind, double amount, double rate,
                              std::string_view amountText, std::string_view rateText,
                              const std::function<std::string(double)>& formatResult)
{
    double value = 0.0;
    std::string_view resultName;
    std::string_view amountName;
    switch (kind) {
    case TrayConversionKind::GrossFromNet:
        value = GrossFromNet(rate, amount);
        resultName = "Brutto";
        amountName = "Netto";
        break;
    case TrayConversionKind::VatFromNet:
        value = VatFromNet(rate, amount);
        resultName = "MwSt.-Anteil";
        amountName = "Netto";
        break;
    case TrayConversionKind::NetFromGross:
        value = NetFromGross(rate, amount);
        resultName = "Netto";
        amountName = "Brutto";
        break;
    case TrayConversionKind::VatFromGross:
        value = VatFromGross(rate, amount);
        resultName = "MwSt.-Anteil";
        amountName = "Brutto";
        break;
    }
    TrayConversion conversion;
    conversion.result = formatResult(value);
    conversion.caption = conversion.result + " [" + std::string(resultName) + " zu " +
                         std::string(amountText) + " (" + std::string(amountName) + ") bei " +
                         std::string(rateText) + "% MwSt.]";
    return conversion;
}
