// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"

#include <span>

namespace skerra::ScreenScaling {

// One screen as the application sees it: its geometry in logical (device-independent)
// pixels and its scale, device pixels per logical pixel. The window system and the
// accessibility service count device pixels; with a scale other than 1 (Xft.dpi 192,
// QT_SCALE_FACTOR) the two disagree everywhere but at each screen's top-left corner, which
// both place at the same point.
struct Screen {
    Rect logical;
    double scale = 1;
};

// A desktop point in device pixels, through the screen whose logical geometry holds it
// (else the first screen). Unchanged without screens.
Point toDevice(Point logical, std::span<const Screen> screens);
// A device-pixel rectangle in logical pixels, through the screen whose device area holds its
// centre (else the first screen). Unchanged without screens.
Rect toLogical(const Rect& device, std::span<const Screen> screens);

} // namespace skerra::ScreenScaling
