// The calculation tape: its cap and the two text forms that leave the program.
#include "tape/CalculationTape.h"
#include "tape/TapeText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TapeRow tapeRow(std::string net, std::string gross = "119,00")
{
    return {"14:05:09", std::move(net), "19", "19,00", std::move(gross), TapeComputed::Gross};
}

std::vector<const TapeRow*> allRows(const CalculationTape& tape)
{
    std::vector<const TapeRow*> rows;
    for (const TapeRow& row : tape.rows()) {
        rows.push_back(&row);
    }
    return rows;
}

} // namespace

TEST(CalculationTape, KeepsTheNewestRowsUpToItsCapAndSaysHowManyWent)
{
    CalculationTape tape(3);
    for (const char* net : {"1", "2", "3", "4", "5"}) {
        tape.append(tapeRow(net));
    }
    ASSERT_EQ(tape.rows().size(), 3u);
    EXPECT_EQ(tape.rows().front().net, "3");
    EXPECT_EQ(tape.rows().back().net, "5");
    EXPECT_EQ(tape.droppedRows(), 2u);

    tape.clear();
    EXPECT_TRUE(tape.rows().empty());
    EXPECT_EQ(tape.droppedRows(), 0u);
    EXPECT_EQ(CalculationTape().maxRows(), 10000u);
}

TEST(CalculationTape, TellsEachChangeBeforeAndAfterItHappens)
{
    CalculationTape tape(2);
    std::vector<std::string> told;
    tape.setObserver([&](CalculationTape::Change change, bool done) {
        const char* names[] = {"drop", "append", "clear"};
        told.push_back(std::string(done ? "did " : "will ") + names[static_cast<int>(change)] +
                       " at " + std::to_string(tape.rows().size()));
    });
    tape.append(tapeRow("1"));
    tape.append(tapeRow("2"));
    tape.append(tapeRow("3")); // full: the oldest goes first
    tape.clear();
    EXPECT_EQ(told, (std::vector<std::string>{
                        "will append at 0", "did append at 1", "will append at 1",
                        "did append at 2", "will drop at 2", "did drop at 1", "will append at 1",
                        "did append at 2", "will clear at 2", "did clear at 0"}));
}

TEST(TapeText, TabTextHasAHeaderAndOneLinePerRowForASpreadsheetPaste)
{
    CalculationTape tape;
    tape.append(tapeRow("100,00"));
    tape.append({"14:06:00", "1.234,56", "7,5", "92,59", "1.327,15", TapeComputed::Clipboard});
    EXPECT_EQ(tapeAsTabText(allRows(tape)),
              "Zeit\tNetto\tMwSt-Satz\tMwSt-Anteil\tBrutto\tberechnet\n"
              "14:05:09\t100,00\t19\t19,00\t119,00\tBrutto\n"
              "14:06:00\t1.234,56\t7,5\t92,59\t1.327,15\tZwischenablage\n");
    EXPECT_EQ(tapeAsTabText({}), "Zeit\tNetto\tMwSt-Satz\tMwSt-Anteil\tBrutto\tberechnet\n");
}

TEST(TapeText, TabsAndLineBreaksInsideAFieldCannotMoveTheColumns)
{
    const TapeRow row{"a\tb", "1\r\n2", "3\n", "4", "5", "x"};
    EXPECT_EQ(tapeAsTabText({&row}).substr(tapeAsTabText({}).size()), "a b\t1  2\t3 \t4\t5\tx\n");
}

TEST(TapeText, CsvAsGermanSpreadsheetsOpenIt)
{
    CalculationTape tape;
    tape.append(tapeRow("100,00"));
    const std::string csv = tapeAsCsv(allRows(tape));
    EXPECT_EQ(csv, "\xEF\xBB\xBF"
                   "Zeit;Netto;MwSt-Satz;MwSt-Anteil;Brutto;berechnet\r\n"
                   "14:05:09;100,00;19;19,00;119,00;Brutto\r\n");
}

TEST(TapeText, CsvQuotesFieldsThatWouldOtherwiseSplitOrEndARow)
{
    struct Case {
        std::string field;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"1.234,56", "1.234,56"},             // the decimal comma needs no quotes with ';'
        {"a;b", "\"a;b\""},                   // the separator
        {"sagt \"x\"", "\"sagt \"\"x\"\"\""}, // a quote, doubled
        {"1\r\n2", "\"1\r\n2\""},             // a line break stays inside the field
        {"1\n2", "\"1\n2\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const TapeRow row{c.field, "n", "r", "s", "g", "c"};
        const std::string csv = tapeAsCsv({&row});
        const std::string body = csv.substr(csv.find("\r\n") + 2);
        EXPECT_EQ(body, c.written + ";n;r;s;g;c\r\n") << c.field;
    }
}
