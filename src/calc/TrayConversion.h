// The conversions the tray menu offers for a number taken from the clipboard: one item each,
// read by the menu, the copy and the tape alike.
#pragma once

#include "calc/VatMath.h"

#include <cstddef>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

// What the clipboard's number is taken to be.
enum class TrayAmount { Net, Gross };

struct TrayConversionItem {
    std::string_view name;          // the menu item's object name
    std::string_view designCaption; // its caption until the menu first opens
    TrayAmount amount;
    std::string_view resultName; // what the result is, in the caption
    double (*compute)(double rate, double amount);
};

// In the menu's order; a separator stands where the amount changes from net to gross.
inline constexpr TrayConversionItem TrayConversions[] = {
    {"Brutto1", "Brutto", TrayAmount::Net, "Brutto", GrossFromNet},
    {"BruttoPart1", "BruttoPart", TrayAmount::Net, "MwSt.-Anteil", VatFromNet},
    {"Netto1", "Netto", TrayAmount::Gross, "Netto", NetFromGross},
    {"NettoPart1", "NettoPart", TrayAmount::Gross, "MwSt.-Anteil", VatFromGross},
};
inline constexpr std::size_t TrayConversionCount = std::size(TrayConversions);

struct TrayConversion {
    std::string caption; // "119,00 [Brutto zu 100 (Netto) bei 19% MwSt.]"
    std::string result;  // what the item copies: "119,00"
    // The tape row of the copy: the amount with both results of its side.
    std::string net;
    std::string share;
    std::string gross;
};

// One conversion of amount at rate; amountText and rateText are shown as they are, the results
// go through formatResult. Throws EZeroDivide where a formula divides by zero (rate -100).
TrayConversion trayConversion(const TrayConversionItem& item, double amount, double rate,
                              std::string_view amountText, std::string_view rateText,
                              const std::function<std::string(double)>& formatResult);
