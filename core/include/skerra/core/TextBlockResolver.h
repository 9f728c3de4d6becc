// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"
#include "skerra/core/TextBlock.h"
#include "skerra/core/TextRange.h"
#include "skerra/core/TextWindow.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Cuts readable blocks out of whole text values (a text area's, a field's, a static text's).
// Every position and length is a UTF-16 index; an index inside a surrogate pair is taken as
// it stands. Paragraphs are separated by blank lines: a line feed (optionally after a
// carriage return), any run of tabs and spaces, and a second line feed (the same way).
namespace skerra::TextBlockResolver {

// The longest paragraph or one-line field, in UTF-16 code units, that is returned.
inline constexpr std::int64_t maximumLength = 4000;
// Texts longer than this are refused by `paragraphs` before any search.
inline constexpr std::int64_t maximumScannedLength = 1'000'000;
// The longest selection, in UTF-16 code units, that `selectedText` returns.
inline constexpr std::int64_t maximumSelectionLength = 16'000;

// The trimmed paragraph holding `utf16Index`; absent when the index is out of range or on a
// separator, or when the paragraph is blank or longer than `maximumLength`.
std::optional<TextBlock> paragraph(std::u16string_view text, std::int64_t utf16Index);

// `paragraph` of the whole text, decided from a window of it: settled once the window holds
// the paragraph with the blank lines around it (or the text's ends), or a part of it already
// longer than `maximumLength`. Its range is an index range of the whole text. The separators
// are found as in the whole text because the search starts after a character that no
// separator holds.
WindowAnswer<TextBlock> paragraph(const TextWindow& window, std::int64_t utf16Index);

// The non-blank paragraphs, in text order, whose spans overlap `intersecting` (all of them
// without a range). Absent as a whole, never truncated, when more than `limit` of them
// qualify, when one is longer than `maximumLength`, or when the text is longer than
// `maximumScannedLength`.
std::optional<std::vector<TextBlock>>
paragraphs(std::u16string_view text, std::optional<TextRange> intersecting, std::int64_t limit);

// The value of a one-line field under the pointer, NUL cells turned into spaces and trimmed;
// absent when the point is outside `bounds` or the value is blank, too long or multi-line.
std::optional<std::u16string> singleLineField(std::u16string_view text, const Rect& bounds,
                                              Point point);

// The selected part of `text` (all of it without a range), untrimmed, NUL cells turned into
// spaces; absent for an invalid range, a blank selection or one over
// `maximumSelectionLength`.
std::optional<std::u16string> selectedText(std::u16string_view text,
                                           std::optional<TextRange> range);

// Whether `bounds`, reported for a character range, plausibly lie around `point` rather than
// being the frame of a whole large element. `container` is the frame of the element holding
// the text, `anchor` the element or line found under the pointer.
bool isLocalizedRange(const Rect& bounds, Point point, const std::optional<Rect>& container,
                      const std::optional<Rect>& anchor);

} // namespace skerra::TextBlockResolver
