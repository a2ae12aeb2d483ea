// The network module's entry: the Qt-backed fetcher behind the program's HttpFetcher.
#include "platform/NetworkModule.h"
#include "platform/QtHttpFetcher.h"

#include <chrono>
#include <new>
#include <type_traits>

extern "C" __attribute__((visibility("default"))) HttpFetcher*
fiskalo_network_create_fetcher_2(int64_t stallMilliseconds, int64_t deadlineMilliseconds,
                                 int64_t maximumBody)
{
    // Nothing may unwind into the loading program's C call.
    try {
        return new QtHttpFetcher({std::chrono::milliseconds(stallMilliseconds),
                                  std::chrono::milliseconds(deadlineMilliseconds), maximumBody});
    } catch (...) {
        return nullptr;
    }
}

// The factory's type is the program's promise; a change on either side fails the build here.
static_assert(std::is_same_v<decltype(&fiskalo_network_create_fetcher_2), NetworkModuleFactory>);
