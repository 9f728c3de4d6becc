// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/WindowCoordinates.h"

#include <algorithm>
#include <cmath>

namespace skerra::WindowCoordinates {

namespace {

// Rejects NaN, infinity, zero and negative scales; toClient divides by the scale, so zero must not
// get through.
bool usableScale(double scale) {
    return std::isfinite(scale) && scale > 0;
}

} // namespace

// With a logical layout the context's scale is ignored even when it is usable.
double clientScale(const PointerContext& context) {
    if (context.logicalLayout || !usableScale(context.scale)) {
        return 1;
    }
    return context.scale;
}

// Empty only for X11 clients; every other window gets a mapping with a finite, positive scale.
std::optional<WindowMapping> mapping(const CompositorWindow& window, WindowAnchor anchor,
                                     std::optional<Size> topLevel, double clientScale) {
    if (window.client == ClientKind::x11) {
        return std::nullopt;
    }
    const double scale = usableScale(clientScale) ? clientScale : 1;
    const Rect frame = window.frame.standardized();
    switch (anchor) {
    case WindowAnchor::buffer:
        return WindowMapping{window.buffer.standardized().origin, scale};
    case WindowAnchor::frame:
        return WindowMapping{frame.origin, scale};
    case WindowAnchor::content:
        break;
    }
    // The negated comparisons also catch NaN sizes, which fall back to the frame's origin like a
    // missing size.
    if (!topLevel || !(topLevel->width > 0) || !(topLevel->height > 0)) {
        return WindowMapping{frame.origin, scale};
    }
    // The decorations are what the frame has beyond the content: a border as wide on the left,
    // right and bottom, and the rest of the height as the title bar.
    const double border = std::max(0.0, (frame.width() - topLevel->width * scale) / 2);
    // One border is taken off for the bottom edge. A frame of 820 x 650 around a 400 x 300 top
    // level at scale 2 gives a border of 10 and a title of 650 - 600 - 10 = 40. Content larger
    // than the frame clamps to 0, so the origin never lands outside the frame's top left.
    const double title = std::max(0.0, frame.height() - topLevel->height * scale - border);
    return WindowMapping{{frame.minX() + border, frame.minY() + title}, scale};
}

Rect toLayout(const Rect& clientRect, const WindowMapping& mapping) {
    const Rect rect = clientRect.standardized();
    return Rect{mapping.origin.x + rect.minX() * mapping.scale,
                mapping.origin.y + rect.minY() * mapping.scale, rect.width() * mapping.scale,
                rect.height() * mapping.scale};
}

Point toLayout(Point clientPoint, const WindowMapping& mapping) {
    return {mapping.origin.x + clientPoint.x * mapping.scale,
            mapping.origin.y + clientPoint.y * mapping.scale};
}

// Inverse of the point overload of toLayout: the origin comes off before the division because it
// is in layout units.
Point toClient(Point layoutPoint, const WindowMapping& mapping) {
    return {(layoutPoint.x - mapping.origin.x) / mapping.scale,
            (layoutPoint.y - mapping.origin.y) / mapping.scale};
}

} // namespace skerra::WindowCoordinates
