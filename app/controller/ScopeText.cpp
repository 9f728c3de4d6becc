// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopeText.h"

#include "skerra/core/CharacterClasses.h"

namespace skerra::ScopeText {

// Brings text to a form in which two captures of one passage compare equal even if their spacing
// differs, reading it by code point.
std::u16string normalized(std::u16string_view text) {
    std::u16string result;
    result.reserve(text.size());
    bool pendingSpace = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t start = i;
        char32_t c = text[i++];
        if (c >= 0xD800 && c < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000) {
            // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i++] - 0xDC00U);
        }
        if (CharacterClasses::isWhiteSpaceOrLineBreak(c) ||
            CharacterClasses::hasWhiteSpaceProperty(c)) {
            // Leading whitespace sets nothing, and trailing whitespace is never written because
            // the space waits for a next character.
            pendingSpace = !result.empty();
            continue;
        }
        if (pendingSpace) {
            result.push_back(u' ');
            pendingSpace = false;
        }
        result.append(text.substr(start, i - start));
    }
    return result;
}

} // namespace skerra::ScopeText
