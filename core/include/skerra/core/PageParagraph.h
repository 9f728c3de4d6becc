// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"
#include "skerra/core/TextRange.h"

#include <cstddef>
#include <optional>
#include <string>

namespace skerra {

// A paragraph found on a page from the geometry of its lines.
struct PageParagraph {
    // The first of its lines and how many there are, as indices into the page's lines.
    std::size_t firstLine = 0;
    std::size_t lineCount = 0;
    // Its lines joined into running text (see `PageParagraphs::joinedLines`), without the
    // bullet of a list item.
    std::u16string text;
    // From the start of its first line to the end of its last one, in the page text.
    TextRange range;
    // The union of its line boxes.
    Rect bounds;
    // 1 for the largest type on the page above the body text, 2 for the next size, and so
    // on; absent for body text.
    std::optional<int> headingLevel;

    friend bool operator==(const PageParagraph&, const PageParagraph&) = default;
};

} // namespace skerra
