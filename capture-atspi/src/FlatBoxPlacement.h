// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"

#include <atspi/atspi.h>
#include <optional>

namespace skerra::atspi {

// An editor component's text view (KTextEditor's, KDE Frameworks 5.103: Kate, KWrite) answers
// the offset 0 at every point and each character's box flat, without height, at the top of
// its line, and moved right by the width of the line-number border beside the text. Its true
// boxes are a line tall and that width further left. Goes when KTextEditor answers the offset
// at a point and places its boxes from its text area with their height.
struct FlatBoxPlacement {
    double border = 0;     // how far right of the character its box is reported
    double lineHeight = 0; // the height of one line of the view

    // The true box of a character reported at `flat`.
    Rect placed(const Rect& flat) const;
};

struct AtspiNode;

// The placement of a view whose boxes are flat, measured once per capture from the first
// characters of its first lines (a line's first character sits at the text's left edge, and
// lines are a line height apart): absent when its boxes have a height, or too few of those
// lines are in view to measure.
const std::optional<FlatBoxPlacement>& flatBoxPlacement(AtspiNode& node, AtspiText* textInterface);

} // namespace skerra::atspi
