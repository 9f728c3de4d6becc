// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"

#include <string_view>

namespace skerra::atspi {

// What a marker range of the port stands for: the backend knows one, the current selection.
inline constexpr std::string_view selectionMarker = "selection";

// The element's selection, with a web element's embedded objects flattened into its text.
Read<Selection> selectionOf(AtspiNode& node);
// The range of a field's text that its frame shows.
Read<TextRange> visibleRange(AtspiNode& node);
// "AXValue": the text of fields and static texts, a heading's level, a value's number.
ax::ValueAnswer valueOf(AtspiNode& node);
// "AXLanguage": a web text's "language" attribute, else the application's locale.
ax::ValueAnswer languageOf(AtspiNode& node);
// The text of a range with the attributes of the run at its start.
ax::ValueAnswer attributedString(AtspiNode& node, TextRange range);

} // namespace skerra::atspi
