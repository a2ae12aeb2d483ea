// A globe for the introduction, a clock while checking, a tick for "up to date", a download
// arrow for a new version and an exclamation mark for a check that failed, each on a soft
// round badge.
#include "update/WizardPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// A 108-pixel circle at 10,10, centred in the 128-pixel picture, filled from light at the top (y
// 8) to dark at the bottom (y 120), with a 3-pixel outline darker than the dark colour.
void paintBadge(QPainter& painter, const QColor& light, const QColor& dark)
{
    QLinearGradient gradient(0, 8, 0, 120);
    gradient.setColorAt(0, light);
    gradient.setColorAt(1, dark);
    painter.setPen(QPen(dark.darker(130), 3));
    painter.setBrush(gradient);
    painter.drawEllipse(QRectF(10, 10, 108, 108));
}

} // namespace

// The picture is chosen by page number; 4 and any unlisted number fall to the download arrow. The
// white fill matches the white column that createPage puts behind the picture.
QPixmap wizardPicture(int page)
{
    QPixmap pixmap(128, 128);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // This rounded 7-pixel pen is used only by the clock.
    const QPen white(Qt::white, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (page) {
    case 1: { // globe
        paintBadge(painter, QColor(90, 160, 230), QColor(0, 64, 128));
        painter.setPen(QPen(Qt::white, 4));
        painter.setBrush(Qt::NoBrush);
        // Outline and a narrower ellipse as meridian, with three horizontal lines as latitudes.
        painter.drawEllipse(QRectF(30, 30, 68, 68));
        painter.drawEllipse(QRectF(50, 30, 28, 68));
        painter.drawLine(QPointF(30, 64), QPointF(98, 64));
        painter.drawLine(QPointF(36, 46), QPointF(92, 46));
        painter.drawLine(QPointF(36, 82), QPointF(92, 82));
        break;
    }
    case 2: { // clock
        paintBadge(painter, QColor(250, 210, 110), QColor(200, 130, 0));
        painter.setPen(white);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(30, 30, 68, 68));
        // Both hands start at the badge's centre, 64,64.
        painter.drawLine(QPointF(64, 64), QPointF(64, 40));
        painter.drawLine(QPointF(64, 64), QPointF(82, 72));
        break;
    }
    case 3: { // tick
        paintBadge(painter, QColor(120, 210, 120), QColor(20, 120, 40));
        painter.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(38, 66);
        tick.lineTo(56, 84);
        tick.lineTo(92, 44);
        painter.drawPath(tick);
        break;
    }
    case 5: { // exclamation mark
        paintBadge(painter, QColor(240, 120, 110), QColor(170, 30, 20));
        painter.setPen(QPen(Qt::white, 12, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(64, 34), QPointF(64, 72));
        // With a 12-pixel round-cap pen a single point draws as the mark's round dot.
        painter.drawPoint(QPointF(64, 94));
        break;
    }
    default: { // download arrow
        paintBadge(painter, QColor(250, 150, 90), QColor(190, 60, 10));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        QPainterPath arrow;
        // The last point repeats the first, closing the arrow's outline before it is filled.
        arrow.addPolygon(
            QPolygonF({QPointF(54, 30), QPointF(74, 30), QPointF(74, 62), QPointF(90, 62),
                       QPointF(64, 90), QPointF(38, 62), QPointF(54, 62), QPointF(54, 30)}));
        painter.drawPath(arrow);
        painter.drawRect(QRectF(36, 94, 56, 8));
        break;
    }
    }
    return pixmap;
}
