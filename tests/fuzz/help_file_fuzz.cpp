// Fuzz target: a help file of arbitrary bytes is opened and read entirely; and the same bytes
// as a contents page. Nothing may crash, and every path it names stays inside the file.
#include "FuzzCheck.h"
#include "help/HelpFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// The reader opens files by name: the input goes into one temporary file, reused.
const std::string& inputFile()
{
    static const std::string name = [] {
        char pattern[] = "/tmp/fiskalo-help-fuzz-XXXXXX";
        const int descriptor = mkstemp(pattern);
        FUZZ_CHECK(descriptor >= 0, "no temporary file");
        close(descriptor);
        return std::string(pattern);
    }();
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const HelpTopic& topic : parseSitemap(bytes)) {
        (void)topic;
    }
    FILE* file = std::fopen(inputFile().c_str(), "wb");
    FUZZ_CHECK(file != nullptr, "cannot write %s", inputFile().c_str());
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    try {
        HelpFile help(inputFile());
        for (const std::string& path : help.Paths()) {
            (void)help.Read(path);
        }
        // A context leads to a page of the file (which a damaged file may fail to deliver).
        for (const int context : {20, 40, 60}) {
            if (const auto page = help.topicOfContext(context)) {
                FUZZ_CHECK(std::binary_search(help.Paths().begin(), help.Paths().end(), *page),
                           "context %d names %s", context, page->c_str());
            }
        }
        (void)help.Contents();
        (void)help.defaultTopic();
    } catch (const EHelpFileError&) {
    }
    return 0;
}
