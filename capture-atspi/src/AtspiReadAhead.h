// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"

#include <vector>

namespace skerra::atspi {

// Asks at once, without a round trip between them, what the reads of a web element's children
// are about to ask one at a time: the box of each child and, with `texts`, the text of each
// static text. Asks only what those reads would, with the same arguments, and keeps the answers
// as theirs; a child whose answer did not come is asked again by its own read.
void readAhead(const std::vector<NodePtr>& nodes, bool texts);

// A word processor's paragraph, as its children are listed: their count and, where the
// paragraph's text is not in hand, that text (the paragraph is presented as runs of it), asked
// at once. The count, absent where it went unanswered: the caller asks it again.
std::optional<int> childCountWithText(AtspiNode& paragraph);

// The focused paragraph of a word processor, as its selection is asked: the count of its
// selections, its caret and its text, each needed whether it holds a selection or only the
// caret, asked at once. The count, absent where it went unanswered: the caller asks it again.
std::optional<int> selectionCountWithCaretAndText(AtspiNode& paragraph);

} // namespace skerra::atspi
