// Opening a web or mail address with the desktop's browser or mail program.
#pragma once

#include <string>

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address to the desktop; no shell is involved. Returns a result in the
    // manner of the Windows shell: above 32 when it was handed on, 32 or less on failure.
    virtual int open(const std::string& address) = 0;
};

// The Windows shell's "no association" result, given when the desktop cannot open it.
inline constexpr int NoAssociationResult = 31;
// Any result above 32 means success; this is the one we give.
inline constexpr int OpenedResult = 33;
