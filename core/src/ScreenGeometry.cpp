// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ScreenGeometry.h"

#include <algorithm>

namespace skerra::ScreenGeometry {

namespace {
constexpr double margin = 16;
constexpr double pointerGap = 24;
} // namespace

Rect panelFrame(Point near, Size size, const Rect& visibleFrame) {
    const Rect v = visibleFrame.standardized();
    const double width = std::min(size.width, std::max(v.width() - 2 * margin, 1.0));
    const double height = std::min(size.height, std::max(v.height() - 2 * margin, 1.0));

    double x = near.x - width / 2;
    double y = near.y - height - pointerGap;
    if (y < v.minY() + margin) {
        y = near.y + pointerGap;
    }
    // Lower limits first, so that the upper limits win when the frame is too small.
    x = std::max(x, v.minX() + margin);
    y = std::max(y, v.minY() + margin);
    x = std::min(x, v.maxX() - width - margin);
    y = std::min(y, v.maxY() - height - margin);
    return Rect{x, y, width, height};
}

Rect panelFrameYDown(Point near, Size size, const Rect& visibleFrame) {
    // Flip about the visible frame's horizontal centre line: the frame maps onto itself,
    // and "below the pointer" keeps its meaning on screen.
    const Rect v = visibleFrame.standardized();
    const double axis = v.minY() + v.maxY();
    const Rect up = panelFrame(Point{near.x, axis - near.y}, size, v);
    return Rect{up.minX(), axis - up.maxY(), up.width(), up.height()};
}

Rect appKitRect(const Rect& rect, double primaryHeight) {
    if (rect.isNull()) {
        return rect;
    }
    return Rect{rect.minX(), primaryHeight - rect.maxY(), rect.width(), rect.height()};
}

Point accessibilityPoint(Point point, double primaryHeight) {
    return Point{point.x, primaryHeight - point.y};
}

double primaryHeight(std::span<const Screen> screens) {
    return screens.empty() ? 0 : screens.front().frame.height();
}

Rect visibleFrame(Point near, std::span<const Screen> screens, std::size_t mainScreen) {
    if (screens.empty()) {
        return fallbackVisibleFrame;
    }
    for (const Screen& screen : screens) {
        if (screen.frame.contains(near)) {
            return screen.visibleFrame;
        }
    }
    return mainScreen < screens.size() ? screens[mainScreen].visibleFrame
                                       : screens.front().visibleFrame;
}

} // namespace skerra::ScreenGeometry
