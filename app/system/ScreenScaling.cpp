// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/ScreenScaling.h"

namespace skerra::ScreenScaling {

namespace {

// Only the size is scaled, not the origin: a 1920×1080 screen at (1920, 0) with scale 2 covers
// 3840×2160 from (1920, 0).
Rect deviceArea(const Screen& screen) {
    return {screen.logical.origin,
            Size{screen.logical.width() * screen.scale, screen.logical.height() * screen.scale}};
}

} // namespace

Point toDevice(Point logical, std::span<const Screen> screens) {
    if (screens.empty()) {
        return logical;
    }
    // A point outside all screens is converted with the first one.
    const Screen* chosen = &screens.front();
    for (const Screen& screen : screens) {
        if (screen.logical.contains(logical)) {
            chosen = &screen;
            break;
        }
    }
    const Point origin = chosen->logical.origin;
    // With the origin at 1920 and scale 2, x = 2020 becomes 1920 + 100 × 2 = 2120.
    return {origin.x + (logical.x - origin.x) * chosen->scale,
            origin.y + (logical.y - origin.y) * chosen->scale};
}

Rect toLogical(const Rect& device, std::span<const Screen> screens) {
    if (screens.empty() || device.isNull()) {
        return device;
    }
    const Rect rect = device.standardized();
    // The centre picks the screen, so a rectangle across two screens is converted with a single
    // scale.
    const Point centre{rect.midX(), rect.midY()};
    const Screen* chosen = &screens.front();
    for (const Screen& screen : screens) {
        if (deviceArea(screen).contains(centre)) {
            chosen = &screen;
            break;
        }
    }
    const Point origin = chosen->logical.origin;
    // A scale of zero or less would break the divisions below, so it counts as 1.
    const double scale = chosen->scale > 0 ? chosen->scale : 1;
    return {origin.x + (rect.minX() - origin.x) / scale,
            origin.y + (rect.minY() - origin.y) / scale, rect.width() / scale,
            rect.height() / scale};
}

} // namespace skerra::ScreenScaling
