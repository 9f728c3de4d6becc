// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace skerra::CharacterClasses {

// Unicode general category Z, U+0009, U+000A to U+000D and U+0085: the set trimming uses.
bool isWhiteSpaceOrLineBreak(char32_t c);
// U+000A to U+000D, U+0085, U+2028 and U+2029.
bool isLineBreak(char32_t c);
// Tab and the space separators (category Zs).
bool isHorizontalWhiteSpace(char32_t c);
// The Unicode White_Space property.
bool hasWhiteSpaceProperty(char32_t c);

bool containsLineBreak(std::u16string_view text);

// The first and one-past-last code unit of `text` once white space and line breaks are
// removed from both ends; first == last when nothing is left.
struct TrimBounds {
    std::size_t first = 0;
    std::size_t last = 0;
};
TrimBounds trimBounds(std::u16string_view text);

// `text` without white space and line breaks at either end.
std::u16string_view trimmed(std::u16string_view text);

// The code units of a list item's bullet ("\u2022 ") at the start of `text`, with the
// white space after it; 0 when `text` does not start with one. A bullet is not a word;
// numbered markers ("1.") are not bullets.
std::size_t listMarkerLength(std::u16string_view text);

} // namespace skerra::CharacterClasses
