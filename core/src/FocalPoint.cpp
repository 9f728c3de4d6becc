// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/FocalPoint.h"

#include "skerra/core/Graphemes.h"
#include "skerra/core/Utf16.h"

#include <algorithm>
#include <unicode/uchar.h>
#include <vector>

namespace skerra::FocalPoint {

namespace {

// A character is a letter or number when its first code point is Alphabetic or has a
// numeric type.
bool isLetterOrNumber(char32_t c) {
    const auto point = static_cast<UChar32>(c);
    // Digits are not Alphabetic, so the numeric type is asked for too; it also admits characters
    // such as fractions and superscript digits.
    return u_hasBinaryProperty(point, UCHAR_ALPHABETIC) != 0 ||
           u_getIntPropertyValue(point, UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

// Maps the length of the core to an offset from its start. The steps grow slowly up to 18, which
// gives 5; lengths 19 to 25 then take half, rounded down (19 gives 9), and longer ones 60 percent,
// rounded down (26 gives 15).
std::int64_t offsetFor(std::int64_t coreLength) {
    if (coreLength <= 1) {
        return 0;
    }
    if (coreLength <= 5) {
        return 1;
    }
    if (coreLength <= 8) {
        return 2;
    }
    if (coreLength <= 12) {
        return 3;
    }
    if (coreLength <= 17) {
        return 4;
    }
    if (coreLength == 18) {
        return 5;
    }
    if (coreLength <= 25) {
        return coreLength / 2;
    }
    return static_cast<std::int64_t>(static_cast<double>(coreLength) * 0.6);
}

} // namespace

// The result counts grapheme clusters, not code units, so it must be mapped through the cluster
// boundaries before it can index the text. An empty word gives 0.
std::int64_t index(std::u16string_view word) {
    const std::vector<std::size_t> bounds = Graphemes::boundaries(word);
    const auto count = static_cast<std::int64_t>(bounds.size()) - 1;
    if (count <= 0) {
        return 0;
    }
    std::vector<bool> letters(static_cast<std::size_t>(count));
    std::int64_t first = -1;
    std::int64_t last = -1;
    for (std::int64_t i = 0; i < count; ++i) {
        const bool letter =
            isLetterOrNumber(Utf16::codePointAt(word, bounds[static_cast<std::size_t>(i)]));
        letters[static_cast<std::size_t>(i)] = letter;
        if (letter) {
            if (first < 0) {
                first = i;
            }
            last = i;
        }
    }
    // Punctuation around the word is left out of the core. "(hello)" has its core at clusters 1 to
    // 5, length 5, offset 1, so p is 2, the "e". Without letters the whole word is the core.
    const std::int64_t start = first < 0 ? 0 : first;
    const std::int64_t end = first < 0 ? count : last + 1;
    const std::int64_t p = std::min(start + offsetFor(end - start), count - 1);
    if (letters[static_cast<std::size_t>(p)] || count == 1) {
        return p;
    }
    // Moves to the nearest letter or number, the left one on a tie: "a-b" starts at the hyphen,
    // index 1, and ends at 0.
    for (std::int64_t d = 1; d < count; ++d) {
        if (p - d >= 0 && letters[static_cast<std::size_t>(p - d)]) {
            return p - d;
        }
        if (p + d < count && letters[static_cast<std::size_t>(p + d)]) {
            return p + d;
        }
    }
    // Only a word with no letter or number at all gets here.
    return p;
}

} // namespace skerra::FocalPoint
