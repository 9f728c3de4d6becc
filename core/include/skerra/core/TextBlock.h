// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/TextRange.h"

#include <string>

namespace skerra {

// A readable block cut out of a text value: `text` is exactly the code units of the source
// value at `range`.
struct TextBlock {
    std::u16string text;
    TextRange range;

    friend bool operator==(const TextBlock&, const TextBlock&) = default;
};

} // namespace skerra
