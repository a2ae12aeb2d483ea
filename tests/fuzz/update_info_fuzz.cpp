// Fuzz target: the update-information envelope and parser over arbitrary bytes; every
// field they fill is valid UTF-8, an envelope lies inside the body, and the wizard's lines
// carry no markup that came from the server.
#include "FuzzCheck.h"
#include "config/TextEncoding.h"
#include "update/UpdateInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view body = asText(data, size);
    UpdateResults results;
    if (const auto envelope = extractUpdateEnvelope(body)) {
        FUZZ_CHECK(envelope->size() + 31 <= body.size(), "the envelope is longer than the body");
        parseUpdateInfo(*envelope, "2_1_0_0", results);
    }
    // The whole body as delivered text, too: every line shape reaches the parser.
    parseUpdateInfo(body, "2_1_0_0", results);
    for (const std::string* field :
         {&results.downloadFile, &results.downloadPage, &results.releaseNotes,
          &results.newMainVersion, &results.newSubVersion, &results.newBetaVersion,
          &results.newAlphaVersion, &results.newProgrammDate, &results.updateNotes}) {
        FUZZ_CHECK(isValidUtf8(*field), "a field is not UTF-8");
    }
    // The version texts add no tag and no quote to the lines: the same lines built from
    // plain texts have as many.
    const auto markup = [](const UpdateResults& shown) {
        std::size_t count = 0;
        for (const std::string& line : newVersionLines({"2", "1", "0", "0"}, "08.08.2010", shown)) {
            count += static_cast<std::size_t>(std::ranges::count_if(
                line, [](char c) { return c == '<' || c == '>' || c == '"'; }));
        }
        return count;
    };
    UpdateResults plain = results;
    plain.newMainVersion = plain.newSubVersion = plain.newBetaVersion = "x";
    plain.newAlphaVersion = plain.newProgrammDate = "x";
    FUZZ_CHECK(markup(results) == markup(plain), "a version text brought markup into the page");
    return 0;
}
