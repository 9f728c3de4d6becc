// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"
#include "skerra/core/TextRange.h"

namespace skerra::atspi {

// The caret of an element's text as an empty range at its UTF-16 index: what
// "AXSelectedTextRange" answers when nothing is selected. No value when the element has no
// caret (a label, a page), or for a password field.
Read<TextRange> caretOf(AtspiNode& node);

} // namespace skerra::atspi
