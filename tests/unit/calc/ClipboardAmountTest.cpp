// Amounts copied from spreadsheets, web pages and invoices: what the cleaning leaves, and
// what the conversion then reads, with the bookkeeper's option on and off.
#include "calc/ClipboardAmount.h"

#include "calc/VatMath.h"
#include "common/Exceptions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kDecimal = ',';
constexpr char kGroup = '.';

const std::string Nbsp = "\xC2\xA0";
const std::string Nnbsp = "\xE2\x80\xAF";
const std::string Euro = "\xE2\x82\xAC";

// The value the cleaned text reads as, the way the main window reads it, or nothing.
std::optional<double> readCopied(const std::string& copied, bool bookkeeping)
{
    const std::string cleaned =
        cleanClipboardAmount(copied, {bookkeeping, bookkeeping ? kGroup : '\0'});
    try {
        return bookkeeping ? parseGroupedNumber(cleaned, kDecimal, kGroup)
                           : ParseNumber(cleaned, kDecimal);
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

struct Case {
    std::string copied;
    std::optional<double> off; // read with the option off
    std::optional<double> on;  // read with the option on
};

} // namespace

TEST(ClipboardAmount, WhitespaceAtEitherEndIsRemovedWhateverTheOption)
{
    const std::vector<std::string> spaces{" ", "\t", "\n", "\r\n", "\r", Nbsp, Nnbsp, " \t\r\n"};
    for (const std::string& space : spaces) {
        for (const std::string& text :
             {space + "1234,56", "1234,56" + space, space + "1234,56" + space}) {
            EXPECT_EQ(cleanClipboardAmount(text, {}), "1234,56") << text;
            EXPECT_EQ(cleanClipboardAmount(text, {true, kGroup}), "1234,56") << text;
            EXPECT_EQ(readCopied(text, false), 1234.56) << text;
            EXPECT_EQ(readCopied(text, true), 1234.56) << text;
        }
    }
}

TEST(ClipboardAmount, CurrencyAndBlankGroupsReadOnlyWithTheOption)
{
    const std::vector<Case> cases{
        {"1.234,56 " + Euro, std::nullopt, 1234.56},
        {"1.234,56" + Euro, std::nullopt, 1234.56},
        {Euro + " 1.234,56", std::nullopt, 1234.56},
        {Euro + "1.234,56", std::nullopt, 1234.56},
        {"EUR 1.234,56", std::nullopt, 1234.56},
        {"EUR1.234,56", std::nullopt, 1234.56},
        {"1.234,56 EUR", std::nullopt, 1234.56},
        {"1.234,56EUR\r\n", std::nullopt, 1234.56},
        {"1234,56" + Nbsp + Euro, std::nullopt, 1234.56},
        {"\t-19,00 " + Euro + "\n", std::nullopt, -19.0},
        {"1 234,56", std::nullopt, 1234.56},
        {"1" + Nbsp + "234,56", std::nullopt, 1234.56},
        {"1" + Nnbsp + "234" + Nnbsp + "567,8", std::nullopt, 1234567.8},
        {"1 234 567 " + Euro, std::nullopt, 1234567.0},
        {"100 " + Euro, std::nullopt, 100.0},
        {"100", 100.0, 100.0},
        {"7,5", 7.5, 7.5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readCopied(c.copied, false), c.off) << c.copied;
        EXPECT_EQ(readCopied(c.copied, true), c.on) << c.copied;
    }
}

TEST(ClipboardAmount, WhatIsStillNoNumberStaysRefused)
{
    const std::vector<std::string> refused{
        "",
        " \r\n",
        Euro,
        "EUR",
        "abc",
        "1 23,4",           // a blank group of two
        "12 34",            // nor is this one
        "1  234",           // two blanks are no group separator
        "1\t234",           // nor is a tab
        "1\n234",           // two cells copied at once
        "12.50",            // a misplaced point
        Euro + Euro + " 5", // one mark only
        "EUR 5 EUR EUR",
        "eur 5", // the letters as invoices write them
        "USD 5",
        "5 $",
        "1.234,56 " + Euro + " brutto",
        "1,234.56",
    };
    for (const std::string& text : refused) {
        EXPECT_EQ(readCopied(text, false), std::nullopt) << text;
        EXPECT_EQ(readCopied(text, true), std::nullopt) << text;
    }
}

TEST(ClipboardAmount, AcceptedTextsKeepTheirValue)
{
    // Whatever read before the cleaning reads the same after it, with the option on or off.
    const std::vector<std::string> accepted{"100", " 12 ", "-5",    "+7,5", ",",
                                            "12,", "12E",  "1,5E3", "0",    "  -0,25  "};
    for (const std::string& text : accepted) {
        EXPECT_EQ(readCopied(text, false), ParseNumber(text, kDecimal)) << text;
        EXPECT_EQ(readCopied(text, true), parseGroupedNumber(text, kDecimal, kGroup)) << text;
    }
    EXPECT_EQ(readCopied("1.234,5", true), 1234.5);
}

TEST(ClipboardAmount, WithoutAGroupSeparatorBlanksStayAsTheyAre)
{
    // Where the region's separator cannot be told from the decimal one, nothing is regrouped.
    EXPECT_EQ(cleanClipboardAmount("1 234,56 " + Euro, {true, '\0'}), "1 234,56");
}
