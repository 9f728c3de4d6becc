// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ListMarkers.h"

#include "skerra/core/CharacterClasses.h"
#include "skerra/core/Utf16.h"

namespace skerra::ListMarkers {
namespace {

bool isBullet(char32_t c) {
    // A symbol font's bullet at a private-use code point (Writer's own bullets, as its HTML
    // import sets them: U+E008 and its neighbours) has no reading of its own.
    if (c >= U'\uE000' && c <= U'\uF8FF') {
        return true;
    }
    switch (c) {
    case U'\u2022': // bullet
    case U'\u25E6': // white bullet
    case U'\u25AA': // black small square
    case U'\u25CF': // black circle
    case U'\u2023': // triangular bullet
    case U'\u2043': // hyphen bullet
    case U'\u2013': // en dash
    case U'\u2014': // em dash
    case U'-':
    case U'*':
        return true;
    default:
        return false;
    }
}

bool spaceAt(std::u16string_view text, std::size_t at) {
    return at < text.size() && CharacterClasses::isWhiteSpaceOrLineBreak(text[at]);
}

// The length of the bullet at the start of `text` with the white space after it, or 0.
std::size_t bulletLength(std::u16string_view text) {
    if (text.empty()) {
        return 0;
    }
    std::size_t units = 0;
    if (!isBullet(Utf16::codePointAt(text, 0, &units)) || !spaceAt(text, units)) {
        return 0;
    }
    while (spaceAt(text, units)) {
        ++units;
    }
    return units;
}

} // namespace

bool startsWithMarker(std::u16string_view line) {
    line = CharacterClasses::trimmed(line);
    if (bulletLength(line) > 0) {
        return true;
    }
    std::size_t at = 0;
    while (at < line.size() && at < 3 && line[at] >= u'0' && line[at] <= u'9') {
        ++at;
    }
    if (at > 0) {
        return at < line.size() && (line[at] == u'.' || line[at] == u')') && spaceAt(line, at + 1);
    }
    return line.size() > 2 && line[0] >= u'a' && line[0] <= u'z' && line[1] == u')' &&
           spaceAt(line, 2);
}

std::u16string_view withoutBullet(std::u16string_view text) {
    const std::size_t leading = CharacterClasses::trimBounds(text).first;
    const std::size_t length = bulletLength(text.substr(leading));
    return length == 0 ? text : text.substr(leading + length);
}

} // namespace skerra::ListMarkers
