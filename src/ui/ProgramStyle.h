// The desktop's style with one change: the menu bar's overflow button gets a drawn chevron
// instead of the style's picture file, so that no image is decoded and no image-format
// plug-in is loaded while the main window is built.
#pragma once

#include <QProxyStyle>

class ProgramStyle final : public QProxyStyle {
    Q_OBJECT

public:
    ProgramStyle() = default;

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
