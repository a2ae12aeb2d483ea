// Colour texts from kelta.ini: every text that converts is written back as a text that
// converts to the same colour, and every colour value survives the round trip.
#include "FuzzCheck.h"
#include "colour/ColourText.h"
#include "common/Exceptions.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

class FixedColours final : public SystemColours {
public:
    Rgb systemColour(int index) const override { return {static_cast<uint8_t>(index), 1, 2}; }
};

void checkRoundTrip(int32_t colour)
{
    const std::string text = colourToText(colour);
    int32_t back = 0;
    try {
        back = colourFromText(text);
    } catch (const EConvertError&) {
        FUZZ_CHECK(false, "ColourToText(%08X) = '%s' does not convert",
                   static_cast<uint32_t>(colour), text.c_str());
    }
    FUZZ_CHECK(back == colour, "ColourToText(%08X) = '%s' converts to %08X",
               static_cast<uint32_t>(colour), text.c_str(), static_cast<uint32_t>(back));
    const FixedColours system;
    [[maybe_unused]] const Rgb painted = resolveColour(colour, system);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    if (size >= 4) {
        int32_t raw = 0;
        std::memcpy(&raw, data, sizeof raw);
        checkRoundTrip(raw);
    }
    try {
        checkRoundTrip(colourFromText(asText(data, size)));
    } catch (const EConvertError&) {
    }
    return 0;
}
