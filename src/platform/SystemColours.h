// The desktop's current system colours, looked up by their Windows index (0 scroll bar ... 30 menu
// bar).
#pragma once

#include <cstdint>

// A colour as the screen shows it.
struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

class SystemColours {
public:
    virtual ~SystemColours() = default;

    // The colour currently in use for the index; black for an index that names no colour.
    virtual Rgb systemColour(int index) const = 0;
};
