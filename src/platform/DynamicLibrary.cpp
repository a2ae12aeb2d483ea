// The Linux dynamic loader behind LibraryLoader.
#include "platform/DynamicLibrary.h"

#include "platform/FileTrust.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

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

int findLoadedName(dl_phdr_info* info, std::size_t, void* data)
{
    const auto* name = static_cast<const std::string*>(data);
    return info->dlpi_name != nullptr && *name == info->dlpi_name ? 1 : 0;
}

// The dynamic loader hands out a module it already holds under the same name without
// opening anything, and a module that could not be unloaded keeps its name.
bool nameLoaded(const std::string& name)
{
    return dl_iterate_phdr(findLoadedName, const_cast<std::string*>(&name)) != 0;
}

std::string procName(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

DlLibraryLoader::~DlLibraryLoader()
{
    for (Handle library : m_releasedLater) {
        dlclose(library);
        forget(library);
    }
    for (const Loaded& loaded : m_loaded) {
        ::close(loaded.fd);
    }
}

LibraryLoader::Handle DlLibraryLoader::load(const std::string& path)
{
    TrustedFile file = openTrusted(path);
    if (file.fd() < 0) {
        m_lastError = file.reason().empty() ? path + ": " + std::strerror(ENOENT) : file.reason();
        return nullptr;
    }
    if (m_judged) {
        m_judged(path);
    }
    // Loaded by its own name from the very folder that was judged, held open: no link or
    // folder on the way can be swapped, and the library still knows its file name.
    int fd = file.releaseFolder();
    const auto systemName = [&file](int folder) {
        return procName(folder) + "/" + file.name();
    };
    while (fd >= 0 && nameLoaded(systemName(fd))) {
        const int higher = ::fcntl(fd, F_DUPFD_CLOEXEC, fd + 1);
        ::close(fd);
        fd = higher;
    }
    struct stat held {};
    struct stat viaProc {};
    if (fd < 0 || ::fstat(file.fd(), &held) != 0 || ::stat(systemName(fd).c_str(), &viaProc) != 0 ||
        held.st_dev != viaProc.st_dev || held.st_ino != viaProc.st_ino) {
        if (fd >= 0) {
            ::close(fd);
        }
        m_lastError = path + " lässt sich nicht aus der geprüften Datei laden; abhelfen mit: /proc "
                             "einhängen (mount -t proc proc /proc)";
        return nullptr;
    }
    const std::string name = systemName(fd);
    Handle handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = dlerror();
        m_lastError = error != nullptr ? error : "";
        replaceAll(m_lastError, name, path);
        ::close(fd);
        return nullptr;
    }
    m_lastError.clear();
    m_loaded.push_back({handle, fd, path});
    return handle;
}

void* DlLibraryLoader::symbol(Handle library, const char* name)
{
    return library == nullptr ? nullptr : dlsym(library, name);
}

void DlLibraryLoader::forget(Handle library)
{
    // The same file loaded twice yields one handle: one descriptor goes per release.
    const auto loaded = std::ranges::find(m_loaded, library, &Loaded::handle);
    if (loaded != m_loaded.end()) {
        ::close(loaded->fd);
        m_loaded.erase(loaded);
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
    forget(library);
}

std::string DlLibraryLoader::modulePath(Handle library)
{
    // The system knows the module by its /proc name; the user by the path it was loaded from.
    const auto loaded = std::ranges::find(m_loaded, library, &Loaded::handle);
    if (library != nullptr && loaded != m_loaded.end()) {
        return loaded->path;
    }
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
