// Plug-in files as the checker reads them: any bytes, ELF-like or not, give a list of names
// or nothing, never a read outside the file.
#include "FuzzCheck.h"
#include "platform/ExportedNames.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    static const std::string path = [] {
        std::string folder = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        folder += "/fiskalo-elf-fuzz-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr) {
            std::abort();
        }
        return folder + "/PLUGIN01.DLL";
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << asText(data, size);
    const auto names = exportedFunctionNames(path);
    if (names) {
        for (const std::string& name : *names) {
            FUZZ_CHECK(name.size() < size && name.size() <= 1024, "a name of %zu bytes",
                       name.size());
        }
    }
    return 0;
}
