// Maps the Windows system colour indices onto the roles of the current Qt palette.
#include "platform/QtSystemColours.h"

#include <QGuiApplication>
#include <QPalette>

#include <optional>

namespace {

struct PaletteEntry {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The closest palette role for each index; gaps in the Windows numbering have none.
std::optional<PaletteEntry> entryFor(int index)
{
    constexpr auto Active = QPalette::Active;
    constexpr auto Inactive = QPalette::Inactive;
    constexpr auto Disabled = QPalette::Disabled;
    switch (index) {
    case 0:
        return PaletteEntry{Active, QPalette::Button}; // scroll bar
    case 1:
        return PaletteEntry{Active, QPalette::Dark}; // desktop background
    case 2:
        return PaletteEntry{Active, QPalette::Highlight}; // active caption
    case 3:
        return PaletteEntry{Inactive, QPalette::Highlight}; // inactive caption
    case 4:
        return PaletteEntry{Active, QPalette::Window}; // menu
    case 5:
        return PaletteEntry{Active, QPalette::Base}; // window
    case 6:
        return PaletteEntry{Active, QPalette::Shadow}; // window frame
    case 7:
        return PaletteEntry{Active, QPalette::WindowText}; // menu text
    case 8:
        return PaletteEntry{Active, QPalette::Text}; // window text
    case 9:
        return PaletteEntry{Active, QPalette::HighlightedText}; // caption text
    case 10:
        return PaletteEntry{Active, QPalette::Window}; // active border
    case 11:
        return PaletteEntry{Inactive, QPalette::Window}; // inactive border
    case 12:
        return PaletteEntry{Active, QPalette::Dark}; // application workspace
    case 13:
        return PaletteEntry{Active, QPalette::Highlight}; // highlight
    case 14:
        return PaletteEntry{Active, QPalette::HighlightedText}; // highlight text
    case 15:
        return PaletteEntry{Active, QPalette::Button}; // button face
    case 16:
        return PaletteEntry{Active, QPalette::Dark}; // button shadow
    case 17:
        return PaletteEntry{Disabled, QPalette::Text}; // grey text
    case 18:
        return PaletteEntry{Active, QPalette::ButtonText}; // button text
    case 19:
        return PaletteEntry{Inactive, QPalette::HighlightedText}; // inactive caption text
    case 20:
        return PaletteEntry{Active, QPalette::Light}; // button highlight
    case 21:
        return PaletteEntry{Active, QPalette::Shadow}; // 3D dark shadow
    case 22:
        return PaletteEntry{Active, QPalette::Midlight}; // 3D light
    case 23:
        return PaletteEntry{Active, QPalette::ToolTipText}; // tool tip text
    case 24:
        return PaletteEntry{Active, QPalette::ToolTipBase}; // tool tip background
    case 26:
        return PaletteEntry{Active, QPalette::Link}; // hot-tracked item
    case 27:
        return PaletteEntry{Active, QPalette::Highlight}; // gradient active caption
    case 28:
        return PaletteEntry{Inactive, QPalette::Highlight}; // gradient inactive caption
    case 29:
        return PaletteEntry{Active, QPalette::Highlight}; // menu highlight
    case 30:
        return PaletteEntry{Active, QPalette::Window}; // menu bar
    default:
        return std::nullopt;
    }
}

} // namespace

Rgb QtSystemColours::systemColour(int index) const
{
    const std::optional<PaletteEntry> entry = entryFor(index);
    if (!entry) {
        return Rgb{};
    }
    const QColor colour = QGuiApplication::palette().color(entry->group, entry->role);
    return Rgb{static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
               static_cast<uint8_t>(colour.blue())};
}
