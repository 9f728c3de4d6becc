// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/atspi/ToolkitText.h"

#include <string_view>

namespace skerra::atspi {

// A terminal's text (VTE: the rows on screen, soft wraps joined, the scrollback left out) with
// a blank line read before and after each shell prompt line, so that a prompt is a paragraph
// of its own and never joins the output printed right before or after it. `content` is
// `utf8` as it came; it is returned as it is when no prompt line touches other output.
ToolkitText terminalScreen(std::string_view utf8, ToolkitText content, OffsetUnits units);

} // namespace skerra::atspi
