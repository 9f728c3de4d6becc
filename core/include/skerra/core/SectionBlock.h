// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>

namespace skerra {

// One block of a page in reading order: a heading (with its level), a paragraph or a line.
struct SectionBlock {
    std::u16string text;
    std::optional<std::int64_t> headingLevel;
    Rect bounds;
    std::optional<Rect> textBounds;
    std::optional<double> textHeight;
    std::optional<bool> singleRun;

    friend bool operator==(const SectionBlock&, const SectionBlock&) = default;
};

} // namespace skerra
