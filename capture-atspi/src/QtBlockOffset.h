// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"

#include <cstdint>
#include <optional>

namespace skerra::atspi {

// Qt 5's plain-text views answer no offset at a point and give each character's box relative
// to its own block of text (the run between two line feeds): every block's first line comes
// back at the height of the view's first line. Their true places are rebuilt from how many
// lines each block above wraps into, counted once per capture (the node keeps the count).

// The UTF-16 index of the character at a screen point in such a view, from its block-relative
// character boxes, its frame and its vertical scroll bar. Absent when the point is off the
// text or the boxes cannot be had.
std::optional<std::int64_t> qtBlockOffsetAt(AtspiNode& node, int x, int y);

// Where a UTF-16 range of such a view is on screen, over as many blocks as it takes.
std::optional<Rect> qtBlockRangeBounds(AtspiNode& node, TextRange range);

} // namespace skerra::atspi
