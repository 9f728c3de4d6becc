// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CapturedText.h"
#include "skerra/capture/ElementAccess.h"

#include <optional>

namespace skerra {

// A line laid out as several touching sibling static texts with no paragraph around them:
// reads up to 8 siblings on each side of the start element and joins the pointer's line,
// refusing one that may run on past the siblings it read.
class SiblingLineStrategy {
public:
    explicit SiblingLineStrategy(ElementAccess& access)
        : access_(access) {}

    std::optional<CapturedText> siblingLine(const ax::Element& element, Point point,
                                            std::int32_t processID);

private:
    ElementAccess& access_;
};

} // namespace skerra
