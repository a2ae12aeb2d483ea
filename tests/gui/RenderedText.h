// Contrast of texts as the rendering shows them: what a window's pixels are with a text and
// without it, measured by the WCAG formula.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace rendered {

inline double luminance(QRgb pixel)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
           0.0722 * channel(qBlue(pixel));
}

inline double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline double contrast(const QColor& a, const QColor& b)
{
    return contrast(a.rgb(), b.rgb());
}

// The window as it is on screen, at the device's pixel ratio.
inline QImage shot(QWidget* window)
{
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// With FISKALO_SHOTS naming a folder, the window is saved there for a person to look at.
inline void keepForViewing(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("FISKALO_SHOTS");
    if (!folder.isEmpty()) {
        QString file = name;
        file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.]+")), QStringLiteral("_"));
        shot(window).save(folder + QLatin1Char('/') + file + QStringLiteral(".png"));
    }
}

// The strongest contrast between a pixel drawn by the text and the same pixel without it,
// inside AREA (window coordinates); 0 when the text drew nothing there.
inline double textContrast(const QImage& with, const QImage& without, const QRect& area)
{
    const double ratio = with.devicePixelRatio();
    const QRect pixels(
        QPoint(int(area.left() * ratio), int(area.top() * ratio)),
        QSize(int(std::ceil(area.width() * ratio)), int(std::ceil(area.height() * ratio))));
    const QRect inside = pixels.intersected(with.rect());
    double best = 0.0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb a = with.pixel(x, y);
            const QRgb b = without.pixel(x, y);
            if (a != b) {
                best = std::max(best, contrast(a, b));
            }
        }
    }
    return best;
}

// The text of a widget taken away and given back, so that its pixels can be told apart.
inline bool removableText(QWidget* widget, std::function<void()>& remove,
                          std::function<void()>& restore)
{
    if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
        const QString text = label->text();
        remove = [label] {
            label->setText(QString());
        };
        restore = [label, text] {
            label->setText(text);
        };
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget);
        button && !button->text().isEmpty()) {
        const QString text = button->text();
        remove = [button] {
            button->setText(QString());
        };
        restore = [button, text] {
            button->setText(text);
        };
        return true;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !edit->text().isEmpty()) {
        const QString text = edit->text();
        remove = [edit] {
            edit->setText(QString());
        };
        restore = [edit, text] {
            edit->setText(text);
        };
        return true;
    }
    if (auto* box = qobject_cast<QGroupBox*>(widget); box && !box->title().isEmpty()) {
        const QString text = box->title();
        remove = [box] {
            box->setTitle(QString());
        };
        restore = [box, text] {
            box->setTitle(text);
        };
        return true;
    }
    return false;
}

// The contrast of a text that REMOVE takes away and RESTORE gives back, within WIDGET.
inline double measure(QWidget* widget, const std::function<void()>& remove,
                      const std::function<void()>& restore)
{
    QWidget* window = widget->window();
    const QImage with = shot(window);
    remove();
    const QImage without = shot(window);
    restore();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return textContrast(with, without, area);
}

// The colour most pixels of AREA have, and the strongest contrast of any pixel against it:
// for cells drawn by a delegate, whose text cannot be taken away.
inline double contrastAgainstFill(const QImage& image, const QRect& area)
{
    const double ratio = image.devicePixelRatio();
    const QRect pixels = QRect(QPoint(int(area.left() * ratio), int(area.top() * ratio)),
                               QSize(int(area.width() * ratio), int(area.height() * ratio)))
                             .intersected(image.rect());
    std::map<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    if (counts.empty()) {
        return 0.0;
    }
    const QRgb fill =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    double best = 0.0;
    for (const auto& [pixel, count] : counts) {
        best = std::max(best, contrast(pixel, fill));
    }
    return best;
}

} // namespace rendered
