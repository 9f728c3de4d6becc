// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"
#include "skerra/core/PointerContext.h"

#include <optional>

namespace skerra {

// Where a native Wayland client's accessibility coordinates start. Such a client places its
// elements relative to its own surface and has no idea where that surface is; the compositor
// knows the window's rectangles, and the toolkit decides which corner its coordinates count
// from.
enum class WindowAnchor {
    // The whole surface, the shadow of client-side decorations included (GTK 3).
    buffer,
    // The visible frame, inside the shadow (GTK 4).
    frame,
    // The content below decorations the toolkit draws itself (Qt): found from the size the
    // top-level states against the frame, with the title bar on top and equal borders on
    // the other three sides.
    content,
};

// A native client's window-relative coordinates in layout coordinates and back.
struct WindowMapping {
    // Where the client's (0, 0) is, in layout coordinates.
    Point origin;
    // Layout pixels per client pixel.
    double scale = 1;
    friend bool operator==(const WindowMapping&, const WindowMapping&) = default;
};

namespace WindowCoordinates {

// Layout pixels per client pixel of a native client: 1 in a logical layout, the monitor's
// scale in a physical one. Scales that are not finite and positive count as 1.
double clientScale(const PointerContext& context);

// The mapping of a native client's coordinates in `window`; `topLevel` is the size its
// top-level element states, in client pixels (used by the content anchor, which without it
// falls back to the frame). None for an Xwayland client: its coordinates are already the
// screen's.
std::optional<WindowMapping> mapping(const CompositorWindow& window, WindowAnchor anchor,
                                     std::optional<Size> topLevel, double clientScale);

Rect toLayout(const Rect& clientRect, const WindowMapping& mapping);
Point toLayout(Point clientPoint, const WindowMapping& mapping);
Point toClient(Point layoutPoint, const WindowMapping& mapping);

} // namespace WindowCoordinates

} // namespace skerra
