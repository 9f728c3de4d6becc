// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"
#include "skerra/core/PageLine.h"
#include "skerra/core/PageParagraph.h"
#include "skerra/core/TextBlock.h"
#include "skerra/core/TextRange.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Paragraphs of a laid-out page whose text carries no paragraph marks, only one line feed per
// printed line (PDF pages in document viewers). Paragraph boundaries come from the geometry
// of the lines: a vertical gap larger than the page's line spacing, a change of type size, a
// first-line indent, a line that leaves the paragraph's left edge, or a list marker.
namespace skerra::PageParagraphs {

// Pages with more lines than this are not split (no page of a readable document has them).
inline constexpr std::size_t maximumLines = 2000;

// The non-blank lines of a page text: the runs between line feeds (a carriage return before
// a line feed belongs to the break), in text order.
std::vector<TextRange> lineRanges(std::u16string_view pageText);

// Printed lines as running text: each line trimmed, lines joined by one space, except that a
// soft hyphen at a line end always joins the word and is dropped, and a hyphen between letters
// or digits joins them: dropped between a letter and a lower-case letter (a hyphenated word),
// kept otherwise (a compound such as "North-West" or "737-800").
std::u16string joinedLines(std::span<const std::u16string_view> lines);

// The paragraphs of a page, in line order. Lines with an empty box are taken as part of the
// paragraph before them. Empty when there are no lines or more than `maximumLines`.
std::vector<PageParagraph> paragraphs(std::u16string_view pageText,
                                      std::span<const PageLine> lines);

// The paragraph whose text range holds `utf16Index` (a line's end counts as part of the
// line), or absent.
std::optional<std::size_t> paragraphAt(std::span<const PageParagraph> paragraphs,
                                       std::int64_t utf16Index);

// The paragraph whose box holds `point`, or absent.
std::optional<std::size_t> paragraphAt(std::span<const PageParagraph> paragraphs, Point point);

// A heading with the paragraphs up to the next heading of the same or a higher level, their
// texts joined by a blank line.
struct Section {
    std::u16string text;
    Rect bounds;
    std::size_t paragraphCount = 0;

    friend bool operator==(const Section&, const Section&) = default;
};

// The section of the heading at `index` or, when `enclosing` is true and `index` is body
// text, of the nearest heading above it on the page. Absent when there is no such heading.
std::optional<Section> section(std::span<const PageParagraph> paragraphs, std::size_t index,
                               bool enclosing);

// How much of a page around the point a capture reads: the paragraph; a heading's section
// when the point is on a heading, else the paragraph (automatic); the section of the heading
// at or above the point; or a number of paragraphs from the one at the point.
enum class Reach { paragraph, automatic, section, blocks };

// What a capture reads of a page: its text, box, the way it was cut ("page paragraph", "page
// section" or "paragraph stack") and how many paragraphs it holds.
struct Passage {
    std::u16string text;
    Rect bounds;
    std::string method;
    std::int64_t blockCount = 1;

    friend bool operator==(const Passage&, const Passage&) = default;
};

// The paragraph a capture takes: the one holding the character at the point when the page
// names one, else the one whose box holds the point.
std::optional<std::size_t> paragraphAt(std::span<const PageParagraph> paragraphs,
                                       std::optional<std::int64_t> utf16Index, Point point);

// The passage of `reach` around the paragraph at `index` (`count` paragraphs for `blocks`);
// absent where the reach finds none (no heading for a section, a count below 1).
std::optional<Passage> passage(std::span<const PageParagraph> paragraphs, std::size_t index,
                               Reach reach, std::int64_t count = 1);

} // namespace skerra::PageParagraphs
