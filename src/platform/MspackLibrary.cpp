// dlopen of libmspack by its versioned name, as the dynamic linker would have found it.
#include "platform/MspackLibrary.h"

#include <dlfcn.h>
#include <mspack.h>

namespace {

// Resolved once; a failure is kept so that every F1 gives the same message without trying
// again.
struct LoadedMspack {
    std::optional<MspackChmFunctions> functions;
    std::string error;
};

const LoadedMspack& loadedMspack()
{
    static const LoadedMspack loaded = [] {
        LoadedMspack result;
#ifdef FISKALO_MSPACK_LINKED
        result.functions =
            MspackChmFunctions{mspack_sys_selftest_internal, mspack_create_chm_decompressor,
                               mspack_destroy_chm_decompressor};
#else
        result.functions = loadMspackChm(FISKALO_MSPACK_SONAME, result.error);
#endif
        return result;
    }();
    return loaded;
}

} // namespace

std::optional<MspackChmFunctions> loadMspackChm(const std::string& soname, std::string& error)
{
    void* library = dlopen(soname.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        error = "die Bibliothek " + soname + " fehlt (Paket libmspack0).";
        return std::nullopt;
    }
    const MspackChmFunctions functions{
        reinterpret_cast<int (*)(int)>(dlsym(library, "mspack_sys_selftest_internal")),
        reinterpret_cast<mschm_decompressor* (*)(mspack_system*)>(
            dlsym(library, "mspack_create_chm_decompressor")),
        reinterpret_cast<void (*)(mschm_decompressor*)>(
            dlsym(library, "mspack_destroy_chm_decompressor"))};
    if (functions.selftest == nullptr || functions.create == nullptr ||
        functions.destroy == nullptr) {
        dlclose(library);
        error = "die Bibliothek " + soname + " ist unvollständig.";
        return std::nullopt;
    }
    // Kept loaded for the rest of the run, like a linked library.
    error.clear();
    return functions;
}

const MspackChmFunctions* mspackChm()
{
    const auto& functions = loadedMspack().functions;
    return functions ? &*functions : nullptr;
}

std::string mspackChmError()
{
    return loadedMspack().error;
}
