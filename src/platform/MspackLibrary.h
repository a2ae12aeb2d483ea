// libmspack's help file reader, loaded at the first help file rather than at start: most
// runs never open the help, and a linked library is mapped and relocated in every run.
#pragma once

#include <optional>
#include <string>

struct mspack_system;
struct mschm_decompressor;

struct MspackChmFunctions {
    int (*selftest)(int offsetSize);
    mschm_decompressor* (*create)(mspack_system* system);
    void (*destroy)(mschm_decompressor* decompressor);
};

// The functions of the system's libmspack, loaded on the first call and kept for the rest
// of the run; nullptr when the library cannot be loaded.
const MspackChmFunctions* mspackChm();

// The same from the library of this name, which stays loaded; none when it cannot be loaded
// or lacks one of the functions, and then `error` says why: a German clause that ends a
// sentence ("die Bibliothek ... fehlt (Paket libmspack0).").
std::optional<MspackChmFunctions> loadMspackChm(const std::string& soname, std::string& error);

// Why mspackChm() gave none, as loadMspackChm words it; empty after it loaded.
std::string mspackChmError();
