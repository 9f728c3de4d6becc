// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CaptureError.h"
#include "skerra/core/Geometry.h"
#include "skerra/core/ScreenGeometry.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace skerra::ReaderPlacement {

// The reader's size for what it shows: 480 × 112 for a passage, 360 × 128 for the
// permission notice, 300 × 56 for any other capture error, and 400 × 156 for a notice that
// names the application and the step to take (`diagnosed`), which holds more text.
Size panelSize(std::optional<CaptureError> issue, bool diagnosed = false);

// The panel's frame near the pointer, in desktop coordinates (y downward): on the first
// screen whose frame holds the pointer, else on screens[mainScreen], sized for `issue`.
Rect frame(Point near, std::optional<CaptureError> issue,
           std::span<const ScreenGeometry::Screen> screens, std::size_t mainScreen,
           bool diagnosed = false);

// The application's screens in the window system's order, and the index of the primary one.
struct Desktop {
    std::vector<ScreenGeometry::Screen> screens;
    std::size_t mainScreen = 0;
};
Desktop desktop();

} // namespace skerra::ReaderPlacement
