// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/TextBlock.h"
#include "skerra/core/TextRange.h"
#include "skerra/core/TextWindow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skerra {

// Sections of a plain-text value written in Markdown: ATX headings ("#" marks) and setext
// headings (a title line underlined with "=" or "-"), with fenced code blocks skipped.
namespace MarkdownSections {

struct Heading {
    // The heading's text without its marks, trimmed of horizontal white space.
    std::u16string title;
    // 1 to 6 for ATX headings; 1 for a setext heading underlined with "=", 2 with "-".
    std::int64_t level = 0;
    // The heading's line (ATX), or its title and underline lines (setext), without the final
    // line feed.
    TextRange range;

    friend bool operator==(const Heading&, const Heading&) = default;
};

// The headings in text order; none for a text longer than 1,000,000 code units. Linear in
// the length of the text.
std::vector<Heading> headings(std::u16string_view text);

// The section of a heading: from its line to the next heading of the same or a higher rank,
// or to the end of the text. The heading is the last one holding `utf16Index` (on its own
// range, or anywhere at or after its start when `enclosing`) whose title or line equals
// `matching` when that is given; failing that, the only heading matching `matching`. The
// block's text is the section trimmed of white space and line breaks, its range the whole
// untrimmed span. Absent when no heading qualifies or the trimmed section is empty or
// longer than 16,000 code units.
std::optional<TextBlock> section(std::u16string_view text, std::optional<std::int64_t> utf16Index,
                                 const std::optional<std::u16string>& matching, bool enclosing);

// Whether a heading of the whole text may hold `utf16Index` on its own range, decided from a
// window: false once the window holds the index's line and the line after it and neither
// starts like a heading or a setext underline. True does not make it one: whether it is
// depends on the code fences above it.
WindowAnswer<bool> mayHoldHeading(const TextWindow& window, std::int64_t utf16Index);

} // namespace MarkdownSections

} // namespace skerra
