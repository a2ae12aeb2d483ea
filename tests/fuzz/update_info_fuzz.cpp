// Fuzz target: the update-information envelope and parser over arbitrary bytes; every
// field they fill is valid UTF-8, and an envelope lies inside the body.
#include "config/TextEncoding.h"
#include "update/UpdateInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    UpdateResults results;
    if (const auto envelope = ExtractUpdateEnvelope(body)) {
        Check(envelope->size() + 31 <= body.size(), "the envelope is longer than the body");
        ParseUpdateInfo(*envelope, "2_1_0_0", results);
    }
    // The whole body as delivered text, too: every line shape reaches the parser.
    ParseUpdateInfo(body, "2_1_0_0", results);
    for (const std::string* field :
         {&results.downloadFile, &results.downloadPage, &results.releaseNotes,
          &results.newMainVersion, &results.newSubVersion, &results.newBetaVersion,
          &results.newAlphaVersion, &results.newProgrammDate, &results.updateNotes}) {
        Check(IsValidUtf8(*field), "a field is not UTF-8");
    }
    return 0;
}
