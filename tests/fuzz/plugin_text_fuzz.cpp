// What plug-ins hand the host: texts in host buffers, and the file names found beside the
// program. Texts always come out as valid UTF-8, never longer than the buffer allowed.
#include "FuzzCheck.h"
#include "config/TextEncoding.h"
#include "plugins/PluginHost.h"
#include "plugins/PluginText.h"
#include "text/Utf8.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string_view buffer = asText(data, size);
    const std::string text = pluginText(buffer);
    FUZZ_CHECK(isValidUtf8(text), "not UTF-8: '%s'", text.c_str());
    FUZZ_CHECK(size == 0 || utf8CharacterCount(text) <= size - 1, "%zu characters from %zu bytes",
               utf8CharacterCount(text), size);
    const std::string_view raw = buffer.substr(0, buffer.find('\0'));
    if (raw.size() < size && isValidUtf8(raw)) {
        FUZZ_CHECK(text == raw, "a terminated UTF-8 text changed");
    }

    // The same bytes as a list of file names: sorting and matching never fail.
    std::vector<std::string> names;
    for (std::size_t start = 0; start <= buffer.size();) {
        const std::size_t end = std::min(buffer.find('\n', start), buffer.size());
        names.emplace_back(buffer.substr(start, end - start));
        start = end + 1;
    }
    sortInLoadOrder(names);
    for (const std::string& name : names) {
        [[maybe_unused]] const bool matches = matchesPluginPattern(name, "PLUGIN??.DLL");
    }
    return 0;
}
