// Fuzz target: the RTF reader over arbitrary bytes; every text it gives is valid UTF-8.
#include "config/TextEncoding.h"
#include "info/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const RtfDocument document =
        ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const RtfParagraph& paragraph : document.paragraphs) {
        for (const RtfRun& run : paragraph.runs) {
            if (!IsValidUtf8(run.text) || !IsValidUtf8(run.format.fontName)) {
                std::fprintf(stderr, "fuzz check failed: a run's text is not UTF-8\n");
                std::abort();
            }
        }
    }
    return 0;
}
