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

} // namespace skerra::atspi
