// The tape's totals per rate, from the amounts as the rows show them, so that they agree with
// a spreadsheet's sum over the copied rows.
#pragma once

#include "tape/CalculationTape.h"

#include <deque>
#include <string>
#include <vector>

struct TapeRateSums {
    std::string rate; // as the rate column shows it, trailing zeros of the decimals left off
    std::string net;
    std::string share;
    std::string gross;
};

// One entry per rate, in the order the rates first occur. Each sum has as many decimals as
// the longest amount it adds up and the thousands grouped by `groupSeparator` ('\0': none).
// Amounts that read as no number are left out.
std::vector<TapeRateSums> tapeSums(const std::deque<TapeRow>& rows, char decimalSeparator,
                                   char groupSeparator);

// "19 %: Netto 4.749.295,12 · MwSt 902.366,18 · Brutto 5.651.661,27", one line per rate.
std::string tapeSumsText(const std::vector<TapeRateSums>& sums);
