// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"
#include "skerra/core/EmbeddedObjectText.h"
#include "skerra/core/TextRange.h"

#include <optional>

namespace skerra::atspi {

// A web field's or text's own text with the text of its embedded objects written in place
// of their marks: what "AXValue" gives, and what the indices the port exchanges for that
// element count. Null for an element whose text holds no marks or is not its value (a web
// paragraph, presented as runs between its embedded children instead).
const EmbeddedObjectText* writtenText(AtspiNode& node);

// A range of the node's own text as the port counts it.
TextRange portRange(AtspiNode& node, TextRange own);
// The range of the node's own text that a range the port counts stands for; absent for a
// range outside the written text, which the node's own text cannot hold either.
std::optional<TextRange> ownRange(AtspiNode& node, TextRange port);

} // namespace skerra::atspi
