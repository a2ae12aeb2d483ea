// Writes the crafted help files into a folder: the fuzzer's seeds and the end-to-end test's
// help files come from the same table as the reader's tests.
//   crafted_help_files <folder> [<a local picture for outside.chm to name>]
#include "unit/help/CraftedHelpFiles.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <folder> [<local picture>]\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    std::vector<crafted::CraftedFile> files = crafted::craftedFiles();
    crafted::Layout outside;
    outside.objects = crafted::pageObjects(
        "index.html", crafted::outsidePage(argc == 3 ? argv[2] : "/etc/hostname"));
    files.push_back({"outside.chm", crafted::layoutBytes(outside), crafted::Outcome::Shown});
    for (const crafted::CraftedFile& file : files) {
        std::ofstream stream(folder + file.name, std::ios::binary | std::ios::trunc);
        stream << file.bytes;
        if (!stream.flush()) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), file.name.c_str());
            return 1;
        }
        std::printf("%s %s\n", file.name.c_str(),
                    file.outcome == crafted::Outcome::Shown     ? "shown"
                    : file.outcome == crafted::Outcome::Missing ? "missing"
                                                                : "refused");
    }
    return 0;
}
