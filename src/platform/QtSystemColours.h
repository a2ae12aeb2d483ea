// System colours taken from the application's current Qt palette.
#pragma once

#include "platform/SystemColours.h"

class QtSystemColours final : public SystemColours {
public:
    Rgb systemColour(int index) const override;
};
