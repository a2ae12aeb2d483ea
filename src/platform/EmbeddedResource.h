// A document the program carries inside its own file, read in the steps of the
// Windows resource functions so that each step's failure can be told apart.
#pragma once

#include <cstdint>

class EmbeddedResource {
public:
    virtual ~EmbeddedResource() = default;
    virtual bool find() = 0;        // false: there is no such resource
    virtual uint64_t size() = 0;    // its size in bytes
    virtual bool load() = 0;        // false: it cannot be loaded
    virtual const char* lock() = 0; // its bytes; nullptr when they cannot be had
    virtual void release() noexcept = 0;
};
