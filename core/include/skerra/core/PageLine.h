// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"
#include "skerra/core/TextRange.h"

namespace skerra {

// One printed line of a page whose text has a line feed after every line (a PDF page as a
// document viewer exposes it): where the line's characters lie in the page text, without the
// line feed, and the box they cover on screen.
struct PageLine {
    TextRange range;
    Rect bounds;

    friend bool operator==(const PageLine&, const PageLine&) = default;
};

} // namespace skerra
