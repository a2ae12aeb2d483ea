// The Linux dynamic loader behind LibraryLoader.
#include "platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>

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

void DlLibraryLoader::release(Handle library)
{
    if (library != nullptr) {
        dlclose(library);
    }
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
