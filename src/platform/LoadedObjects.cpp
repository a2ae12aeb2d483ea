// dl_iterate_phdr behind loadedObjectPaths.
#include "platform/LoadedObjects.h"

#include <link.h>

std::vector<std::string> loadedObjectPaths()
{
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            // The program itself is reported with an empty name and so left out; returning 0 keeps
            // dl_iterate_phdr going through every object.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
                static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
            }
            return 0;
        },
        &paths);
    return paths;
}
