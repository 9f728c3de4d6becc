// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>

// Finds the character under a point from character boxes alone, for applications whose
// offset-at-point request does not answer but whose character extents do.
namespace skerra::CharacterSearch {

// The box of the character at a UTF-16 offset, in the same coordinates as the point; absent
// when the application gives none.
using CharacterBox = std::function<std::optional<Rect>(std::int64_t offset)>;

// The most boxes one search asks for.
inline constexpr int maximumQueries = 64;

// The offset of the character under `point` in a text of `length` code units laid out in
// reading order (lines top to bottom, characters left to right within a line), found by
// bisection over the boxes. A point beside the text of a line (in its margin or past its
// end) gives the nearest character of that line; a point above, below or between the lines
// gives absent, as does a text whose boxes cannot be had.
std::optional<std::int64_t> offsetAt(Point point, std::int64_t length, const CharacterBox& box);

} // namespace skerra::CharacterSearch
