// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"
#include "skerra/capture/atspi/ToolkitText.h"

#include <optional>
#include <string_view>
#include <utility>

namespace skerra::atspi {

// A terminal's text (VTE: the rows on screen, soft wraps joined, the scrollback left out) with
// a blank line read before and after each shell prompt line, so that a prompt is a paragraph
// of its own and never joins the output printed right before or after it. `content` is
// `utf8` as it came; it is returned as it is when no prompt line touches other output.
ToolkitText terminalScreen(std::string_view utf8, ToolkitText content, OffsetUnits units);

// VTE (0.70.6) answers a selection's offsets as though the rows scrolled out above the view
// were still in its text: each end is reported as many rows further down as its scroll bar
// has rows above the view. The selection's toolkit offsets on screen are found at the points
// that many rows above the reported ones (VTE's offset at a point counts from the view); an
// end above the view is the screen's first character, a selection wholly above it absent.
// Goes when VTE counts a selection's rows from the view.
std::optional<std::pair<int, int>> selectionOnScreen(AtspiNode& node, AtspiText* textInterface,
                                                     int start, int end);

} // namespace skerra::atspi
