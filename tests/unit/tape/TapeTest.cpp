// The calculation tape: its cap and the two text forms that leave the program.
#include "tape/CalculationTape.h"
#include "tape/TapeSums.h"
#include "tape/TapeText.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Only the net and gross vary between rows built here; the other fields, including
// TapeComputed::Gross, stay fixed, so the tests follow which rows remain by their net text.
TapeRow tapeRow(std::string net, std::string gross = "119,00")
{
    return {"14:05:09", std::move(net), "19", "19,00", std::move(gross), TapeComputed::Gross};
}

// The tab and CSV writers take row pointers rather than a tape, so this gathers a pointer to each
// row the tape holds; callers pass the result on at once, before the tape changes again.
std::vector<const TapeRow*> allRows(const CalculationTape& tape)
{
    std::vector<const TapeRow*> rows;
    for (const TapeRow& row : tape.rows()) {
        rows.push_back(&row);
    }
    return rows;
}

} // namespace

// With a cap of 3 and five appends, the oldest rows "1" and "2" leave from the front, so "3"
// through "5" remain and droppedRows reports 2; clear empties the rows and resets that count to 0.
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
    // The callback reads the tape's size each time it is called, so every recorded entry shows the
    // size seen before (done false) or after (done true) the change. The names array is indexed by
    // the enum cast to int, so its order must follow drop, append, clear.
    tape.setObserver([&](CalculationTape::Change change, bool done) {
        const char* names[] = {"drop", "append", "clear"};
        told.push_back(std::string(done ? "did " : "will ") + names[static_cast<int>(change)] +
                       " at " + std::to_string(tape.rows().size()));
    });
    tape.append(tapeRow("1"));
    tape.append(tapeRow("2"));
    // On a full tape of 2 the drop is announced and finished (2 to 1) before the append is
    // announced, and the append then brings the size back to 2.
    tape.append(tapeRow("3")); // full: the oldest goes first
    tape.clear();
    // A clear is reported once, as one will at 2 and one did at 0, not once per removed row.
    EXPECT_EQ(told, (std::vector<std::string>{
                        "will append at 0", "did append at 1", "will append at 1",
                        "did append at 2", "will drop at 2", "did drop at 1", "will append at 1",
                        "did append at 2", "will clear at 2", "did clear at 0"}));
}

// Each row becomes one tab-separated line ending in a bare LF. The amounts pass through as
// written, with '.' and ',', and the last column gives TapeComputed as a German word.
TEST(TapeText, TabTextHasAHeaderAndOneLinePerRowForASpreadsheetPaste)
{
    CalculationTape tape;
    tape.append(tapeRow("100,00"));
    tape.append({"14:06:00", "1.234,56", "7,5", "92,59", "1.327,15", TapeComputed::Clipboard});
    EXPECT_EQ(tapeAsTabText(allRows(tape)),
              "Zeit\tNetto\tMwSt-Satz\tMwSt-Anteil\tBrutto\tberechnet\n"
              "14:05:09\t100,00\t19\t19,00\t119,00\tBrutto\n"
              "14:06:00\t1.234,56\t7,5\t92,59\t1.327,15\tZwischenablage\n");
    // An empty row list still yields the header line, which the next test relies on to cut the
    // header off by its length.
    EXPECT_EQ(tapeAsTabText({}), "Zeit\tNetto\tMwSt-Satz\tMwSt-Anteil\tBrutto\tberechnet\n");
}

TEST(TapeText, TabsAndLineBreaksInsideAFieldCannotMoveTheColumns)
{
    // Every tab, CR and LF inside a field turns into one space, so "1\r\n2" becomes "1" followed
    // by two spaces and "2". The row keeps exactly six columns and one line.
    const TapeRow row{"a\tb", "1\r\n2", "3\n", "4", "5", "x"};
    EXPECT_EQ(tapeAsTabText({&row}).substr(tapeAsTabText({}).size()), "a b\t1  2\t3 \t4\t5\tx\n");
}

TEST(TapeText, CsvAsGermanSpreadsheetsOpenIt)
{
    CalculationTape tape;
    tape.append(tapeRow("100,00"));
    const std::string csv = tapeAsCsv(allRows(tape));
    // Three leading bytes come before the header, ';' separates the fields and lines end in CR LF.
    // The time and computed columns stay bare while all four amount columns are quoted.
    EXPECT_EQ(csv, "\xEF\xBB\xBF"
                   "Zeit;Netto;MwSt-Satz;MwSt-Anteil;Brutto;berechnet\r\n"
                   "14:05:09;\"100,00\";\"19\";\"19,00\";\"119,00\";Brutto\r\n");
}

TEST(TapeText, CsvQuotesFieldsThatWouldOtherwiseSplitOrEndARow)
{
    // Each case is placed in the time column, which is quoted only when needed. That happens for a
    // comma, tab, semicolon, quote, CR or LF, and a quote inside is doubled. A date with '.', ':'
    // and a space stays bare, and an empty field stays empty.
    struct Case {
        std::string field;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"1.234,56", "\"1.234,56\""}, // a comma, where ',' may separate too
        {"a\tb", "\"a\tb\""},         // a tab, the third separator offered
        {"24.12.2010 14:05:09", "24.12.2010 14:05:09"},
        {"a;b", "\"a;b\""},                   // the separator
        {"sagt \"x\"", "\"sagt \"\"x\"\"\""}, // a quote, doubled
        {"1\r\n2", "\"1\r\n2\""},             // a line break stays inside the field
        {"1\n2", "\"1\n2\""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const TapeRow row{c.field, "n", "r", "s", "g", "c"};
        const std::string csv = tapeAsCsv({&row});
        // Cutting at the first CR LF skips the header, so the comparison covers just the one data
        // row and its line end.
        const std::string body = csv.substr(csv.find("\r\n") + 2);
        // The amount columns are quoted whatever they hold.
        EXPECT_EQ(body, c.written + ";\"n\";\"r\";\"s\";\"g\";c\r\n") << c.field;
    }
}

TEST(TapeText, EveryAmountIsQuotedSoThatNoSeparatorASpreadsheetOffersSplitsIt)
{
    // Read the way a spreadsheet's import dialog reads with its defaults: Tab, ',' and ';'
    // all separate, and a '"' at the start of a field opens a quoted field.
    const auto readAsOffered = [](const std::string& line) {
        // The reader starts with one empty field. A quote opens quoting only at the start of a
        // field; inside quotes, two quotes give one, and a single quote closes the quoted part.
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted) {
                if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    fields.back() += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    fields.back() += c;
                }
            } else if (c == '"' && fields.back().empty()) {
                quoted = true;
            } else if (c == ';' || c == ',' || c == '\t') {
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        return fields;
    };
    // Every field holds something such a reader could split at: ',' in the amounts and rate, and a
    // comma and quotes in the last column.
    const TapeRow row{"24.12.2010 14:05:09", "1.234,567", "7,5", "86,42", "1.320,99",
                      "Netto, \"von Hand\""};
    const std::string csv = tapeAsCsv({&row});
    // The header is taken from after the three leading bytes up to the first CR LF.
    const std::string header = csv.substr(3, csv.find("\r\n") - 3);
    // The length subtracts the header's CR LF and the final CR LF: for a csv of size S with the
    // first CR LF at p, the line spans from p + 2 for S - p - 4 characters.
    const std::string line = csv.substr(csv.find("\r\n") + 2, csv.size() - csv.find("\r\n") - 4);
    // Reading back yields exactly the column titles and the row's fields, so no amount or text was
    // split or merged under any of the three separators.
    EXPECT_EQ(readAsOffered(header), tapeColumnTitles());
    EXPECT_EQ(readAsOffered(line), tapeFields(row));
}

TEST(CalculationTape, KnowsWhetherARowWasNeitherCopiedNorSaved)
{
    CalculationTape tape(2);
    EXPECT_FALSE(tape.holdsRowsNotHandedOn());
    tape.append(tapeRow("1"));
    tape.append(tapeRow("2"));
    EXPECT_TRUE(tape.holdsRowsNotHandedOn());
    // markHandedOn takes an index into the current rows; an index past the end, such as 7 with two
    // rows, changes nothing.
    tape.markHandedOn(1);
    EXPECT_TRUE(tape.holdsRowsNotHandedOn()); // the first is still only here
    tape.markHandedOn(0);
    tape.markHandedOn(7); // no such row
    EXPECT_FALSE(tape.holdsRowsNotHandedOn());

    // The tape now holds "2" (handed on) and "3" (not), so the answer turns true again.
    tape.append(tapeRow("3")); // drops the first, which was handed on
    EXPECT_TRUE(tape.holdsRowsNotHandedOn());
    tape.markAllHandedOn();
    EXPECT_FALSE(tape.holdsRowsNotHandedOn());
    tape.append(tapeRow("4"));
    tape.append(tapeRow("5")); // the cap drops rows never handed on: still counted right
    // Rows "4" and "5" remain, neither handed on. Marking index 0 leaves "5" still unhanded;
    // marking index 1 as well makes the answer false.
    tape.markHandedOn(0);
    EXPECT_TRUE(tape.holdsRowsNotHandedOn());
    tape.markHandedOn(1);
    EXPECT_FALSE(tape.holdsRowsNotHandedOn());
    // This append drops "4" and leaves "5" (handed on) and "6" (not); clear then leaves nothing
    // unhanded.
    tape.append(tapeRow("6"));
    tape.clear();
    EXPECT_FALSE(tape.holdsRowsNotHandedOn()); // emptied on purpose, after asking
}

TEST(TapeSums, AddUpPerRateTheAmountsAsTheRowsShowThem)
{
    CalculationTape tape;
    // The add helper appends a row with a fixed time and TapeComputed::Gross, so only the four
    // amount texts differ between rows.
    const auto add = [&](const char* net, const char* rate, const char* share, const char* gross) {
        tape.append({"24.12.2010 14:05:09", net, rate, share, gross, TapeComputed::Gross});
    };
    add("12,345", "19", "2,35", "14,69"); // an entered amount with three decimals
    add("1.234,56", "7", "86,42", "1.320,98");
    add("0,01", "19,00", "0,00", "0,01"); // the rate as the rate command writes it
    add("4.747.048,10", "19", "901.939,14", "5.648.987,24");
    add("0,1", "7", "0,01", "0,11");
    // The arguments are the decimal mark and the group mark used to read and write the amounts.
    // Rates are grouped in order of first appearance, and "19,00" joins "19" under the first row's
    // text.
    const auto sums = tapeSums(tape.rows(), ',', '.');
    ASSERT_EQ(sums.size(), 2u);
    EXPECT_EQ(sums[0].rate, "19");
    // Each sum keeps the most decimals any of its rows shows. 12,345 + 0,01 + 4.747.048,10 =
    // 4.747.060,455, while the 7 % net, 1.234,56 + 0,1, comes out as 1.234,66.
    EXPECT_EQ(sums[0].net, "4.747.060,455");
    EXPECT_EQ(sums[0].share, "901.941,49");
    EXPECT_EQ(sums[0].gross, "5.649.001,94");
    EXPECT_EQ(sums[1].rate, "7");
    EXPECT_EQ(sums[1].net, "1.234,66");
    EXPECT_EQ(sums[1].share, "86,43");
    EXPECT_EQ(sums[1].gross, "1.321,09");
    // There is one line per rate, in the same order, joined by LF with no line end after the last.
    EXPECT_EQ(tapeSumsText(sums),
              "19 %: Netto 4.747.060,455 \xC2\xB7 MwSt 901.941,49 \xC2\xB7 Brutto 5.649.001,94\n"
              "7 %: Netto 1.234,66 \xC2\xB7 MwSt 86,43 \xC2\xB7 Brutto 1.321,09");
}

TEST(TapeSums, TenThousandRowsOfCentsAddUpToTheCent)
{
    CalculationTape tape;
    // The default cap of 10000 holds every row here, so none is dropped. Summing 10000 rows of
    // 0,10, 0,01 and 0,11 must give exactly 1.000,00, 100,00 and 1.100,00 with no rounding drift.
    for (int i = 0; i < 10000; ++i) {
        tape.append({"t", "0,10", "7,5", "0,01", "0,11", TapeComputed::Net});
    }
    const auto sums = tapeSums(tape.rows(), ',', '.');
    ASSERT_EQ(sums.size(), 1u);
    EXPECT_EQ(sums[0].rate, "7,5");
    EXPECT_EQ(sums[0].net, "1.000,00");
    EXPECT_EQ(sums[0].share, "100,00");
    EXPECT_EQ(sums[0].gross, "1.100,00");
    // No rows give no sums, and no sums give an empty text.
    EXPECT_TRUE(tapeSums({}, ',', '.').empty());
    EXPECT_EQ(tapeSumsText({}), "");
}
