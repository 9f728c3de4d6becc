// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"

#include <cstdint>
#include <optional>

namespace skerra::atspi {

// Qt 5's plain-text views answer no offset at a point and give each character's box relative
// to its own block of text (the run between two line feeds): every block's first line comes
// back at the height of the view's first line. Their true places are rebuilt from how many
// lines each block above wraps into.

// The UTF-16 index of the character at a screen point in such a view, from its block-relative
// character boxes, its frame and its vertical scroll bar. Absent when the point is off the
// text or the boxes cannot be had.
std::optional<std::int64_t> qtBlockOffsetAt(AtspiNode& node, AtspiText* textInterface, int x,
                                            int y);

// A block-relative rectangle of the UTF-16 range starting at `start`, moved to where its block
// is in the view.
std::optional<Rect> qtBlockPlaced(AtspiNode& node, AtspiText* textInterface, const Rect& rect,
                                  std::int64_t start);

} // namespace skerra::atspi
