// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/ReaderPlacement.h"

#include <QGuiApplication>
#include <QScreen>

namespace skerra::ReaderPlacement {

namespace {

// Copies width and height, since QRect's right() and bottom() lie one unit short of the true edge.
Rect toRect(const QRect& rect) {
    return Rect{static_cast<double>(rect.x()), static_cast<double>(rect.y()),
                static_cast<double>(rect.width()), static_cast<double>(rect.height())};
}

} // namespace

// A diagnosis outranks the kind of issue, but counts only when there is an issue. ReaderView sizes
// itself from this function too, so the same arguments must reach both callers or the view and its
// panel differ in size.
Size panelSize(std::optional<CaptureError> issue, bool diagnosed) {
    if (!issue) {
        return {480, 112};
    }
    if (diagnosed) {
        return {400, 156};
    }
    if (*issue == CaptureError::permission) {
        return {360, 128};
    }
    return {300, 56};
}

Rect frame(Point near, std::optional<CaptureError> issue,
           std::span<const ScreenGeometry::Screen> screens, std::size_t mainScreen,
           bool diagnosed) {
    const Rect visible = ScreenGeometry::visibleFrame(near, screens, mainScreen);
    return ScreenGeometry::panelFrameYDown(near, panelSize(issue, diagnosed), visible);
}

Desktop desktop() {
    Desktop result;
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* primary = QGuiApplication::primaryScreen();
    for (const QScreen* screen : screens) {
        if (screen == primary) {
            // Taken before the push, the list's size is the index this screen is about to get.
            result.mainScreen = result.screens.size();
        }
        result.screens.push_back({toRect(screen->geometry()), toRect(screen->availableGeometry())});
    }
    return result;
}

} // namespace skerra::ReaderPlacement
