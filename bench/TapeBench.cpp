// The tape's sums per rate, worked out anew for every row added: a full tape of 10,000 rows
// against one 60 Hz frame (16.7 ms), which a calculation should not cost.
#include "tape/CalculationTape.h"
#include "tape/TapeSums.h"
#include "tape/TapeText.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const CalculationTape& fullTape()
{
    static const CalculationTape tape = [] {
        CalculationTape filled;
        for (std::size_t i = 0; i < CalculationTape::MaxRows; ++i) {
            const std::string cents = std::to_string(i % 100 + 10);
            filled.append({"24.12.2010 14:05:09", "1.234," + cents, i % 3 == 0 ? "7" : "19",
                           "234," + cents, "1.469," + cents, TapeComputed::Gross});
        }
        return filled;
    }();
    return tape;
}

void BM_SumsOfAFullTape(benchmark::State& state)
{
    const CalculationTape& tape = fullTape();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tapeSumsText(tapeSums(tape.rows(), ',', '.')));
    }
}
BENCHMARK(BM_SumsOfAFullTape)->Unit(benchmark::kMillisecond);

void BM_CsvOfAFullTape(benchmark::State& state)
{
    std::vector<const TapeRow*> rows;
    for (const TapeRow& row : fullTape().rows()) {
        rows.push_back(&row);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(tapeAsCsv(rows));
    }
}
BENCHMARK(BM_CsvOfAFullTape)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
