// The HTTP client lives in a module of its own beside the program, loaded at the first
// download: a start without one never loads the network libraries, which would otherwise
// be most of what the program adds to a plain window's memory.
#pragma once

#include <cstdint>

class HttpFetcher;

// Within the program folder. A folder of its own keeps it apart from the plug-ins, and out
// of the places packaging tools take for the system's shared libraries.
inline constexpr const char* NetworkModuleFile = "modules/fiskalo-network.so";

// The module's one export: a new fetcher, owned by the caller, or nullptr when it cannot
// be made. Program and module are built together, so the C++ object may cross.
// The name carries the factory's generation: a module of another build is refused, never
// called with the wrong arguments.
inline constexpr const char* NetworkModuleFactoryName = "fiskalo_network_create_fetcher_2";
using NetworkModuleFactory = HttpFetcher* (*)(int64_t stallMilliseconds,
                                              int64_t deadlineMilliseconds, int64_t maximumBody);
