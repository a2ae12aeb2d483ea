// The update-information parser on a 1 MB file (goal: under 10 ms).
#include "update/UpdateInfo.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A real file's sections followed by long notes, about 1 MB in all.
std::string megabyteFile()
{
    // The leading sections come before the padding, so the parser must go through the whole
    // megabyte to reach the last file section.
    std::string file = "<html><body>\r\n<webupdatefile>\r\n[current]\r\n2\r\n2\r\n0\r\n0\r\n"
                       "01.02.2011\r\nhttps://fiskalo.example.org/download/fiskalo-2.2.tar.gz\r\n"
                       "https://fiskalo.example.org/notes.html\r\nhttps://fiskalo.example.org/\r\n"
                       "[file_2_0_0_0]\r\nhttps://fiskalo.example.org/old.tar.gz\r\n[notes]\r\n";
    const std::string line = "  Neu: Die Umsatzsteuer-Tabelle rechnet jetzt auch mit 7 % und "
                             "zeigt Gr\xFC\xDF"
                             "e in Euro.\r\n";
    // Note lines are added until at least 1,048,576 bytes; then a file section for 2_1_0_0 and the
    // closing tag end the body.
    while (file.size() < 1024 * 1024) {
        file += line;
    }
    return file + "[file_2_1_0_0]\r\nhttps://fiskalo.example.org/u.tar.gz\r\n</webupdatefile>\r\n";
}

void BM_UpdateInfoOneMegabyte(benchmark::State& state)
{
    const std::string body = megabyteFile();
    for (auto _ : state) {
        UpdateResults results;
        // Each iteration times extracting the envelope and parsing it into fresh results;
        // "2_1_0_0" matches the file section placed after the padding.
        const auto envelope = extractUpdateEnvelope(body);
        parseUpdateInfo(*envelope, "2_1_0_0", results);
        benchmark::DoNotOptimize(results);
    }
    // Throughput is iterations times body size, so the report shows bytes per second.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(body.size()));
}
BENCHMARK(BM_UpdateInfoOneMegabyte)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
