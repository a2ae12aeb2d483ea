// Fuzz target: the RTF reader over arbitrary bytes; every text it gives is valid UTF-8.
#include "FuzzCheck.h"
#include "config/TextEncoding.h"
#include "info/RtfReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const RtfDocument document = readRtf(asText(data, size));
    for (const RtfParagraph& paragraph : document.paragraphs) {
        for (const RtfRun& run : paragraph.runs) {
            FUZZ_CHECK(isValidUtf8(run.text), "a run's text is not UTF-8");
            FUZZ_CHECK(isValidUtf8(run.format.fontName), "a font name is not UTF-8");
        }
    }
    return 0;
}
