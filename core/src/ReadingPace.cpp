// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ReadingPace.h"

#include "skerra/core/Graphemes.h"
#include "skerra/core/Utf16.h"

#include <algorithm>
#include <unicode/uscript.h>
#include <vector>

namespace skerra::ReadingPace {

namespace {

// Closing quotes and brackets that may follow the punctuation that decides the pause.
bool isClosingMark(char16_t unit) {
    switch (unit) {
    case u'"':
    case u'\'':
    case u'\u201D':
    case u'\u2019':
    case u'\u00BB':
    case u')':
    case u']':
    case u'}':
    // The closing brackets and quotes of Chinese and Japanese text, and full-width forms.
    case u'\u3009':
    case u'\u300B':
    case u'\u300D':
    case u'\u300F':
    case u'\u3011':
    case u'\u3015':
    case u'\u3017':
    case u'\u3019':
    case u'\u301B':
    case u'\uFF02':
    case u'\uFF07':
    case u'\uFF09':
    case u'\uFF3D':
    case u'\uFF5D':
    case u'\uFF63':
        return true;
    default:
        return false;
    }
}

double punctuationPause(std::u16string_view word) {
    std::size_t first = 0;
    std::size_t last = word.size();
    while (first < last && isClosingMark(word[first])) {
        ++first;
    }
    while (last > first && isClosingMark(word[last - 1])) {
        --last;
    }
    if (first == last) {
        return 0.0;
    }
    switch (word[last - 1]) {
    case u'.':
    case u'!':
    case u'?':
    case u'\u3002': // 。 ideographic full stop
    case u'\uFF61': // ｡ its half-width form
    case u'\uFF0E': // ． full-width full stop
    case u'\uFF01': // ！
    case u'\uFF1F': // ？
    case u'\u061F': // ؟ Arabic question mark
    case u'\u06D4': // ۔ Arabic full stop
    case u'\u0964': // । danda
    case u'\u0965': // ॥ double danda
        return 1.0;
    case u'\u2026':
    case u'\u22EF': // ⋯ the ellipsis of Chinese text
        return 0.5;
    case u',':
    case u';':
    case u':':
    case u'\u2014':
    case u'\u2013':
    case u'\u3001': // 、 ideographic comma
    case u'\uFF64': // ､ its half-width form
    case u'\uFF0C': // ，
    case u'\uFF1B': // ；
    case u'\uFF1A': // ：
    case u'\u060C': // ، Arabic comma
    case u'\u061B': // ؛ Arabic semicolon
        return 0.4;
    default:
        return 0.0;
    }
}

// A Chinese or Japanese character, or a Korean syllable, carries about what two Latin
// letters do: a two-character Chinese word is about as long to take in as a four-letter
// English one. So each counts twice toward the word's length; every other character,
// punctuation included, once.
bool isDense(char32_t c) {
    if (c < 0x1100) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    switch (uscript_getScript(static_cast<UChar32>(c), &status)) {
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_HANGUL:
    case USCRIPT_BOPOMOFO:
        return true;
    default:
        // The prolonged sound mark and the iteration marks belong to several scripts.
        return c == 0x30FC || c == 0x3005 || c == 0x309D || c == 0x309E || c == 0x30FD ||
               c == 0x30FE;
    }
}

std::size_t weightedLength(std::u16string_view word) {
    if (std::all_of(word.begin(), word.end(), [](char16_t unit) { return unit < 0x1100; })) {
        return Graphemes::count(word);
    }
    const std::vector<std::size_t> bounds = Graphemes::boundaries(word);
    std::size_t length = 0;
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        length += isDense(Utf16::codePointAt(word, bounds[i])) ? 2U : 1U;
    }
    return length;
}

} // namespace

double duration(std::u16string_view word, int wordsPerMinute) {
    const double base = 60.0 / static_cast<double>(clamped(wordsPerMinute));
    const std::size_t characters = weightedLength(word);
    const std::size_t beyond = characters > 8 ? characters - 8 : 0;
    double factor = 1.0 + 0.04 * static_cast<double>(beyond);
    factor += punctuationPause(word);
    return base * factor;
}

} // namespace skerra::ReadingPace
