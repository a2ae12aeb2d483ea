// Where a window stored at a position that cannot be reached is put instead.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// A stored position is kept exactly when it lies on a screen or enough of the title bar
// there can be grabbed; otherwise the window goes to the nearest screen, its whole title
// bar on it. The title bar is taken as the top strip of the frame, as wide as the window.
QPoint reachablePosition(QPoint stored, int windowWidth, const QList<QRect>& screens);
