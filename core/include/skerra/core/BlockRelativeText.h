// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/CharacterSearch.h"
#include "skerra/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

// Finds the character under a point in a plain-text view that reports every character's box
// relative to its own block (the run of text between two line feeds) rather than to the view:
// each block's first line comes back at the same height, whatever its place on screen (Qt 5's
// plain-text editors). The view's true layout is rebuilt from how many lines each block wraps
// into, measured from the box of its last character. Where the view can also give the union of
// the boxes of a range of characters in one request, runs of blocks that do not wrap are
// counted a run at a time, in runs that double while they hold no wrapped block: the requests
// then grow with the logarithm of the lines above the point and the number of wrapped blocks
// among them, not with the lines themselves.
namespace skerra::BlockRelativeText {

struct Layout {
    // Where the first line shown in the view starts on screen (the view's top-left corner
    // inside its document margin).
    Point origin;
    // The height of one line.
    double lineHeight = 0;
    // How many lines of the text are scrolled out above the view.
    std::int64_t firstVisibleLine = 0;
    // The height that the view reports for every block's first line.
    double blockTop = 0;
};

// The union of the block-relative boxes of the UTF-16 range [start, end), given as one box:
// an empty one when none of them has a box (blocks the view never laid out count as one line
// each). Absent when it cannot be had.
using RangeBox = std::function<std::optional<Rect>(std::int64_t start, std::int64_t end)>;

// The offset of the character under `point` (the nearest of its line when the point is beside
// the line's text), asking `box` for block-relative character boxes. Absent for a point above
// or below the text, a layout without a line height, or a text whose boxes cannot be had.
std::optional<std::int64_t> offsetAt(Point point, std::u16string_view text, const Layout& layout,
                                     const CharacterSearch::CharacterBox& box,
                                     const RangeBox& rangeBox = {});

// The text line (counted from the top of the text) on which the block holding `offset` starts,
// measured the same way. Absent for an offset outside the text or boxes that cannot be had.
std::optional<std::int64_t> blockFirstLine(std::int64_t offset, std::u16string_view text,
                                           const Layout& layout,
                                           const CharacterSearch::CharacterBox& box,
                                           const RangeBox& rangeBox = {});

// A block-relative rectangle of the block holding `offset`, moved to where it is in the view.
std::optional<Rect> placed(const Rect& blockRelative, std::int64_t offset, std::u16string_view text,
                           const Layout& layout, const CharacterSearch::CharacterBox& box,
                           const RangeBox& rangeBox = {});

} // namespace skerra::BlockRelativeText
