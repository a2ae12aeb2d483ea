#include "ui/ProgramStyle.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QStyleOption>

namespace {

// "»" pointing right for a horizontal bar, down for a vertical one, set pixel by pixel: no
// painting machinery is needed for it at start.
QIcon chevronIcon(bool horizontal, const QColor& colour)
{
    constexpr int Size = 16;
    QImage picture(Size, Size, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    const QRgb ink = colour.rgba();
    for (const int offset : {4, 9}) {
        for (int step = 0; step < 4; ++step) {
            // Two strokes meeting at the tip: (offset + step, 4 + step) and (offset + step, 12 -
            // step).
            for (const int across : {4 + step, 12 - step}) {
                const int along = offset + step;
                horizontal ? picture.setPixel(along, across, ink)
                           : picture.setPixel(across, along, ink);
            }
        }
    }
    return QIcon(QPixmap::fromImage(picture));
}

} // namespace

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const
{
    if (icon == SP_ToolBarHorizontalExtensionButton || icon == SP_ToolBarVerticalExtensionButton) {
        const QColor colour =
            (option ? option->palette : standardPalette()).color(QPalette::ButtonText);
        return chevronIcon(icon == SP_ToolBarHorizontalExtensionButton, colour);
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}
