#include "calc/TrayConversion.h"

#include "calc/VatMath.h"

#include <array>

namespace {

struct Formula {
    double (*compute)(double rate, double amount);
    std::string_view resultName;
    std::string_view amountName;
};

// In the order of TrayConversionKind.
constexpr std::array<Formula, 4> Formulas = {{
    {GrossFromNet, "Brutto", "Netto"},
    {VatFromNet, "MwSt.-Anteil", "Netto"},
    {NetFromGross, "Netto", "Brutto"},
    {VatFromGross, "MwSt.-Anteil", "Brutto"},
}};

} // namespace

TrayConversion trayConversion(TrayConversionKind kind, double amount, double rate,
                              std::string_view amountText, std::string_view rateText,
                              const std::function<std::string(double)>& formatResult)
{
    const Formula& formula = Formulas.at(static_cast<std::size_t>(kind));
    TrayConversion conversion;
    conversion.result = formatResult(formula.compute(rate, amount));
    conversion.caption = conversion.result + " [" + std::string(formula.resultName) + " zu " +
                         std::string(amountText) + " (" + std::string(formula.amountName) +
                         ") bei " + std::string(rateText) + "% MwSt.]";
    return conversion;
}
