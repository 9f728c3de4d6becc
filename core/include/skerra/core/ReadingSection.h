// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"

#include <cstdint>
#include <string>

namespace skerra {

// A passage resolved from a list of blocks: their texts joined with blank lines.
struct ReadingSection {
    std::u16string text;
    Rect bounds;
    std::int64_t blockCount = 0;

    friend bool operator==(const ReadingSection&, const ReadingSection&) = default;
};

} // namespace skerra
