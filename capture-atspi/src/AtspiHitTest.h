// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"
#include "skerra/capture/atspi/X11WindowLookup.h"

#include <optional>

namespace skerra::atspi {

// The element at a screen point, asked level by level from `start` down.
ax::ElementAnswer descend(const NodePtr& start, int x, int y);
// The element at a screen point in one application: its top-level containing the point (of
// several, the one closest to `window`) and from there down. Remembered for the capture.
ax::ElementAnswer hitInApplication(AtspiNode& application, int x, int y,
                                   const std::optional<x11::WindowUnderPoint>& window);
bool contains(const Rect& rect, int x, int y);

} // namespace skerra::atspi
