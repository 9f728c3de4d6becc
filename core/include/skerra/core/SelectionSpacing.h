// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"
#include "skerra/core/InlineTextNode.h"

#include <optional>
#include <string>
#include <string_view>

// Rebuilds a selection that spans several static-text elements, whose selected-text value
// often comes back with the pieces glued together: the spaces and line breaks between
// pieces are put back from their geometry, as inline paragraphs do.
namespace skerra::SelectionSpacing {

// `selected` placed on the static-text children of `container` (all of which must meet
// `selectionBounds`) and re-joined with the separators their boxes call for, untrimmed.
// Absent when the selection cannot be placed exactly once on the children's joined text, or
// when any limit is exceeded.
std::optional<std::u16string> text(std::u16string_view selected, const InlineTextNode& container,
                                   const Rect& selectionBounds);

} // namespace skerra::SelectionSpacing
