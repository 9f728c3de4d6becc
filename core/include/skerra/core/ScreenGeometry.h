// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"

#include <cstddef>
#include <span>

namespace skerra {

// Placement of the reader panel and conversions between the two screen coordinate systems:
// the window system's with its origin at the bottom-left of the primary screen and y
// upward, and the accessibility service's with its origin at the top-left of the primary
// screen and y downward. Converting either way is the same flip, so each conversion is its
// own inverse.
namespace ScreenGeometry {

// A screen as the window system describes it: its whole frame and the part of it that
// windows may use (without panels and docks).
struct Screen {
    Rect frame;
    Rect visibleFrame;
    friend bool operator==(const Screen&, const Screen&) = default;
};

// The visible frame used when there is no screen at all.
inline constexpr Rect fallbackVisibleFrame{0, 0, 1440, 900};

// The panel's frame, in y-up coordinates, for a panel of the wanted size near the pointer:
// centred horizontally on the pointer with its top edge 24 points below it, or with its
// bottom edge 24 points above it when below would pass the bottom margin, and kept 16
// points inside the visible frame (the top and right margins win when the frame is too
// small). The size shrinks to the visible frame less 32 points, but never below 1 point.
Rect panelFrame(Point near, Size size, const Rect& visibleFrame);

// The same placement for coordinates with y growing downwards (X11 and Qt): the panel's
// top edge 24 points below the pointer, or its bottom edge 24 points above it near the
// bottom of the visible frame.
Rect panelFrameYDown(Point near, Size size, const Rect& visibleFrame);

// A rectangle in accessibility coordinates in window-system coordinates: x is its minimum
// x, y is primaryHeight − its maximum y, with the same width and height. The null rectangle
// stays null.
Rect appKitRect(const Rect& rect, double primaryHeight);

// A point in window-system coordinates in accessibility coordinates: (x, primaryHeight − y).
Point accessibilityPoint(Point point, double primaryHeight);

// The height of the first screen's frame (the primary screen), or 0 without screens.
double primaryHeight(std::span<const Screen> screens);

// The visible frame of the first screen whose frame contains the point; when none does,
// that of screens[mainScreen] (the first screen when the index is out of range); without
// screens, fallbackVisibleFrame.
Rect visibleFrame(Point near, std::span<const Screen> screens, std::size_t mainScreen);

} // namespace ScreenGeometry

} // namespace skerra
