// The Linux dynamic loader behind LibraryLoader.
#include "platform/DynamicLibrary.h"

#include <cstring>
#include <dlfcn.h>
#include <link.h>

namespace {

struct RangeSearch {
    const link_map* module;
    LibraryLoader::AddressRanges ranges;
};

int collectLoadSegments(dl_phdr_info* info, std::size_t, void* data)
{
    auto* search = static_cast<RangeSearch*>(data);
    if (info->dlpi_addr != search->module->l_addr || info->dlpi_name == nullptr ||
        std::strcmp(info->dlpi_name, search->module->l_name) != 0) {
        return 0;
    }
    for (int index = 0; index < info->dlpi_phnum; ++index) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[index];
        if (segment.p_type == PT_LOAD && segment.p_memsz > 0) {
            const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
            search->ranges.emplace_back(begin, begin + segment.p_memsz);
        }
    }
    return 1;
}

} // namespace

LibraryLoader::Handle DlLibraryLoader::load(const std::string& path)
{
    // A name without "/" would be looked up along LD_LIBRARY_PATH; we always mean the file.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    Handle handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    const char* error = handle == nullptr ? dlerror() : nullptr;
    m_lastError = error != nullptr ? error : "";
    return handle;
}

void* DlLibraryLoader::symbol(Handle library, const char* name)
{
    return library == nullptr ? nullptr : dlsym(library, name);
}

DlLibraryLoader::~DlLibraryLoader()
{
    for (Handle library : m_releasedLater) {
        dlclose(library);
    }
}

void DlLibraryLoader::release(Handle library)
{
    if (library == nullptr) {
        return;
    }
    if (m_unmapping == Unmapping::WithLoader) {
        m_releasedLater.push_back(library);
        return;
    }
    dlclose(library);
}

std::string DlLibraryLoader::modulePath(Handle library)
{
    link_map* module = nullptr;
    if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &module) != 0 || module == nullptr ||
        module->l_name == nullptr) {
        return {};
    }
    return module->l_name;
}

LibraryLoader::AddressRanges DlLibraryLoader::addressRanges(Handle library)
{
    link_map* module = nullptr;
    if (library == nullptr || dlinfo(library, RTLD_DI_LINKMAP, &module) != 0 || module == nullptr ||
        module->l_name == nullptr) {
        return {};
    }
    RangeSearch search{module, {}};
    dl_iterate_phdr(collectLoadSegments, &search);
    return search.ranges;
}
