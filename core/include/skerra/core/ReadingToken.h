// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/TextRange.h"

#include <cstdint>
#include <string>

namespace skerra {

// One word of a reading document: the text as written (punctuation, quotes and brackets
// attached; soft hyphens, which only mark where a line may break, left out), where it stands
// in the document's source, and the index of the sentence in which it starts.
struct ReadingToken {
    std::u16string text;
    TextRange range;
    std::int64_t sentence = 0;

    friend bool operator==(const ReadingToken&, const ReadingToken&) = default;
};

} // namespace skerra
