// Fuzz target: the RTF reader over arbitrary bytes.
#include "info/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const RtfDocument document =
        ReadRtf(std::string_view(reinterpret_cast<const char*>(data), size));
    // Touch every text so that a broken one is read by the sanitizers.
    volatile size_t length = document.plainText().size();
    (void)length;
    return 0;
}
