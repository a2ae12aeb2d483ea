// Fuzz target: the update-information envelope and parser over arbitrary bytes.
#include "update/UpdateInfo.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    UpdateResults results;
    if (const auto envelope = ExtractUpdateEnvelope(body)) {
        ParseUpdateInfo(*envelope, "2_1_0_0", results);
    }
    // The whole body as delivered text, too: every line shape reaches the parser.
    ParseUpdateInfo(body, "2_1_0_0", results);
    volatile bool newer =
        DiffersFromInstalled({"2", "1", "0", "0"}, results) && HoldsValidData(results);
    (void)newer;
    return 0;
}
