// The four conversions the tray menu offers for a number taken from the clipboard.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

enum class TrayConversionKind { GrossFromNet, VatFromNet, NetFromGross, VatFromGross };

// The order of the menu's items.
inline constexpr std::array<TrayConversionKind, 4> TrayConversionOrder = {
    TrayConversionKind::GrossFromNet, TrayConversionKind::VatFromNet,
    TrayConversionKind::NetFromGross, TrayConversionKind::VatFromGross};

struct TrayConversion {
    std::string caption; // "119,00 [Brutto zu 100 (Netto) bei 19% MwSt.]"
    std::string result;  // what the item copies: "119,00"
};

// One conversion of amount at rate; amountText and rateText are shown as they are, the result
// goes through formatResult. Throws EZeroDivide where the formula divides by zero (rate -100).
TrayConversion trayConversion(TrayConversionKind kind, double amount, double rate,
                              std::string_view amountText, std::string_view rateText,
                              const std::function<std::string(double)>& formatResult);
