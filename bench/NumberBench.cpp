// ParseNumber, FormatPlain and FormatAmount against strtod and snprintf("%.17g") on a million
// mixed values; bench/number_ratios.sh turns the timings into ratios.
#include "calc/VatMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// This count also sets the items that finish reports for each iteration.
constexpr size_t kValueCount = 1'000'000;

// What the calculator sees: typed amounts with cents, whole amounts, VAT results with all
// their digits, tiny and huge values, negatives, and arbitrary doubles.
const std::vector<double>& sampleValues()
{
    // The static is built once, on the first call; the fixed seed gives every run and every
    // benchmark the same values.
    static const std::vector<double> values = [] {
        std::vector<double> result;
        result.reserve(kValueCount);
        std::mt19937_64 random(12345);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (size_t i = 0; i < kValueCount; ++i) {
            // This is an integer below 100,000,000 divided by 100, so from 0.00 to 999,999.99; it
            // is drawn on every pass, whatever the case.
            const double cents = static_cast<double>(random() % 100'000'000) / 100;
            double value = 0;
            // i % 8 picks the kind of value. Cases 0 and 1 use plain cents, so a quarter of the
            // values. Each other case takes one eighth: whole amounts, gross at 19, net at 7,
            // powers of ten, negative cents and arbitrary doubles.
            switch (i % 8) {
            case 0:
            case 1:
                value = cents;
                break;
            case 2:
                value = static_cast<double>(random() % 1'000'000);
                break;
            case 3:
                value = GrossFromNet(19, cents);
                break;
            case 4:
                value = NetFromGross(7, cents);
                break;
            case 5:
                // The exponent lies in [-20, 20), so the values run from 1e-20 up to almost 1e20.
                value = std::pow(10.0, unit(random) * 40 - 20);
                break;
            case 6:
                value = -cents;
                break;
            default:
                // The sign comes from a factor in [-0.5, 0.5), and the magnitude from a power of
                // ten between 1e-300 and 1e300.
                value = (unit(random) - 0.5) * std::pow(10.0, unit(random) * 600 - 300);
                break;
            }
            result.push_back(value);
        }
        return result;
    }();
    return values;
}

// The same values as text, half as the program writes them and half with 17 digits, with
// '.' so that strtod in the "C" locale reads exactly the same texts.
const std::vector<std::string>& sampleTexts()
{
    // Even indices use the program's own text with '.', odd ones "%.17g". Forty bytes holds the
    // longest "%.17g" text of a double.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> result;
        result.reserve(kValueCount);
        char buffer[40];
        for (size_t i = 0; i < sampleValues().size(); ++i) {
            if (i % 2 == 0) {
                result.push_back(FormatPlain(sampleValues()[i], '.'));
            } else {
                std::snprintf(buffer, sizeof buffer, "%.17g", sampleValues()[i]);
                result.emplace_back(buffer);
            }
        }
        return result;
    }();
    return texts;
}

// Items per iteration are the full million, so the report gives a rate per value, not per pass.
void finish(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kValueCount));
}

void BM_ParseNumber(benchmark::State& state)
{
    const std::vector<std::string>& texts = sampleTexts();
    for (auto _ : state) {
        // The sum feeds DoNotOptimize, so the million parse calls cannot be dropped as unused.
        double sum = 0;
        for (const std::string& text : texts) {
            sum += ParseNumber(text, '.');
        }
        benchmark::DoNotOptimize(sum);
    }
    finish(state);
}

void BM_strtod(benchmark::State& state)
{
    const std::vector<std::string>& texts = sampleTexts();
    for (auto _ : state) {
        double sum = 0;
        for (const std::string& text : texts) {
            sum += std::strtod(text.c_str(), nullptr);
        }
        benchmark::DoNotOptimize(sum);
    }
    finish(state);
}

void BM_FormatPlain(benchmark::State& state)
{
    const std::vector<double>& values = sampleValues();
    for (auto _ : state) {
        size_t length = 0;
        for (double value : values) {
            // The comma is used here, unlike the '.' texts that the parsers read.
            const std::string text = FormatPlain(value, ',');
            benchmark::DoNotOptimize(text.data());
            length += text.size();
        }
        benchmark::DoNotOptimize(length);
    }
    finish(state);
}

void BM_FormatAmount(benchmark::State& state)
{
    const std::vector<double>& values = sampleValues();
    for (auto _ : state) {
        size_t length = 0;
        for (double value : values) {
            // Two decimals, as an amount is shown, with ',' as the separator.
            const std::string text = FormatAmount(value, 2, ',');
            benchmark::DoNotOptimize(text.data());
            length += text.size();
        }
        benchmark::DoNotOptimize(length);
    }
    finish(state);
}

void BM_snprintf(benchmark::State& state)
{
    const std::vector<double>& values = sampleValues();
    char buffer[40];
    for (auto _ : state) {
        size_t length = 0;
        for (double value : values) {
            // snprintf returns the number of characters it wrote, so length totals the output just
            // as the other format benchmarks do.
            length += static_cast<size_t>(std::snprintf(buffer, sizeof buffer, "%.17g", value));
            benchmark::DoNotOptimize(buffer);
        }
        benchmark::DoNotOptimize(length);
    }
    finish(state);
}

} // namespace

// Text to number, then number to text, each beside its C library counterpart.
BENCHMARK(BM_ParseNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_strtod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatAmount)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_snprintf)->Unit(benchmark::kMillisecond);

// BENCHMARK_MAIN supplies this binary's main, which runs every benchmark registered above.
BENCHMARK_MAIN();
