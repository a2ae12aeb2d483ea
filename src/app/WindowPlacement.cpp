// Where a window stored at a position that cannot be reached is put instead.
#include "app/WindowPlacement.h"

#include <algorithm>
#include <limits>

namespace {

// About one title bar: the frame is not known before the window is shown.
constexpr int TitleBarHeight = 24;
// The least of the title bar that a person can still take hold of with the mouse.
constexpr int GripWidth = 40;
constexpr int GripHeight = 10;

long long squaredGap(const QRect& a, const QRect& b)
{
    const long long dx = std::max({0, b.left() - a.right(), a.left() - b.right()});
    const long long dy = std::max({0, b.top() - a.bottom(), a.top() - b.bottom()});
    return dx * dx + dy * dy;
}

} // namespace

QPoint reachablePosition(QPoint stored, int windowWidth, const QList<QRect>& screens)
{
    const QRect titleBar(stored, QSize(std::max(windowWidth, 1), TitleBarHeight));
    const QRect* nearest = nullptr;
    long long nearestDistance = std::numeric_limits<long long>::max();
    for (const QRect& screen : screens) {
        const QRect grip = screen.intersected(titleBar);
        if (screen.contains(stored) || (grip.width() >= GripWidth && grip.height() >= GripHeight)) {
            return stored;
        }
        if (const long long distance = squaredGap(titleBar, screen); distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &screen;
        }
    }
    if (nearest == nullptr) {
        return stored; // nothing known about the screens: nothing to mend
    }
    const int x = std::clamp(stored.x(), nearest->left(),
                             std::max(nearest->left(), nearest->right() + 1 - windowWidth));
    const int y = std::clamp(stored.y(), nearest->top(),
                             std::max(nearest->top(), nearest->bottom() + 1 - TitleBarHeight));
    return {x, y};
}
