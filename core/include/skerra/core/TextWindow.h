// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/TextBlock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace skerra {

// A stretch of a text too long to read whole: the code units of the text from `start` on.
// Whether the stretch reaches either end of the text is known from how it was read.
struct TextWindow {
    std::u16string text;
    std::int64_t start = 0;   // the index of its first code unit in the whole text
    bool atTextStart = false; // nothing of the text lies before it
    bool atTextEnd = false;   // nothing of the text lies after it

    std::int64_t end() const { return start + static_cast<std::int64_t>(text.size()); }
};

// What a window tells of a passage cut from the whole text: the answer the whole text would
// give, once the window holds everything the answer depends on, or else the sides on which
// it must be read further.
template <typename Answer>
struct WindowAnswer {
    std::optional<Answer> answer; // meaningful only when `settled()`
    bool widenBefore = false;
    bool widenAfter = false;

    bool settled() const { return !widenBefore && !widenAfter; }
};

} // namespace skerra
