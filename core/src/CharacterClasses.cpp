// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/CharacterClasses.h"

#include "skerra/core/Utf16.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace skerra::CharacterClasses {

// Sorts code points into white space and line breaks, and uses those tests to trim text and to
// measure a leading bullet. Tab, U+000A to U+000D, U+0085 and space are matched by hand because
// Unicode files the control characters among them under controls, not separators. Above ASCII the
// ICU separator categories decide. trimmed() is a view into the caller's text, cut at the bounds
// trimBounds() finds, so that text must outlive it.
bool isWhiteSpaceOrLineBreak(char32_t c) {
    if (c == 0x09 || (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x20) {
        return true;
    }
    if (c < 0x80) {
        return false;
    }
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    return (mask & U_GC_Z_MASK) != 0;
}

bool isLineBreak(char32_t c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isHorizontalWhiteSpace(char32_t c) {
    if (c == 0x09 || c == 0x20) {
        return true;
    }
    if (c < 0x80) {
        return false;
    }
    return u_charType(static_cast<UChar32>(c)) == U_SPACE_SEPARATOR;
}

bool hasWhiteSpaceProperty(char32_t c) {
    return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0;
}

bool containsLineBreak(std::u16string_view text) {
    for (char16_t unit : text) {
        // Every line-break character lies in the BMP, so code units suffice.
        if (isLineBreak(unit)) {
            return true;
        }
    }
    return false;
}

// Gives a half-open range in code units. The backward scan stops at `first`, so blank text yields
// first == last == size and an empty view, never a reversed range.
TrimBounds trimBounds(std::u16string_view text) {
    std::size_t first = 0;
    while (first < text.size()) {
        std::size_t units = 1;
        const char32_t c = Utf16::codePointAt(text, first, &units);
        if (!isWhiteSpaceOrLineBreak(c)) {
            break;
        }
        first += units;
    }
    std::size_t last = text.size();
    while (last > first) {
        // Every trimmed character lies in the BMP; a trailing surrogate is never trimmed.
        if (!isWhiteSpaceOrLineBreak(text[last - 1]) || U16_IS_SURROGATE(text[last - 1])) {
            break;
        }
        --last;
    }
    return TrimBounds{first, last};
}

std::u16string_view trimmed(std::u16string_view text) {
    const TrimBounds b = trimBounds(text);
    return text.substr(b.first, b.last - b.first);
}

// A bullet counts only with white space right after it, and all of that white space is included: a
// bullet, two spaces and a word give 3, a bullet touching the word gives 0.
std::size_t listMarkerLength(std::u16string_view text) {
    static constexpr std::u16string_view bullets =
        u"\u2022\u25E6\u25AA\u25AB\u2023\u2043\u2219\u25CF\u25CB\u25A0\u25A1";
    if (text.size() < 2 || bullets.find(text.front()) == std::u16string_view::npos ||
        !isWhiteSpaceOrLineBreak(text[1])) {
        return 0;
    }
    std::size_t length = 1;
    while (length < text.size() && isWhiteSpaceOrLineBreak(text[length])) {
        ++length;
    }
    return length;
}

} // namespace skerra::CharacterClasses
