// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace skerra::ReadingPace {

// A closed range of reading speeds in words per minute.
struct SpeedRange {
    int minimum = 0;
    int maximum = 0;

    constexpr bool contains(int wordsPerMinute) const {
        return wordsPerMinute >= minimum && wordsPerMinute <= maximum;
    }

    friend bool operator==(const SpeedRange&, const SpeedRange&) = default;
};

// The speeds the reader offers.
inline constexpr SpeedRange range{60, 900};

// `wordsPerMinute` limited to `range`.
constexpr int clamped(int wordsPerMinute) {
    if (wordsPerMinute < range.minimum) {
        return range.minimum;
    }
    if (wordsPerMinute > range.maximum) {
        return range.maximum;
    }
    return wordsPerMinute;
}

// Seconds that `word` stays on screen at `wordsPerMinute` (clamped): the base time 60 / speed,
// stretched by 4 % per character beyond the eighth (a Chinese or Japanese character or a
// Korean syllable counts as two), and by a pause after punctuation that ends a sentence
// (1.0: . ! ? and their Chinese, Japanese, Arabic and Devanagari counterparts), trails off
// (0.5 for an ellipsis) or ends a clause (0.4: , ; : dashes, 、，；： and the Arabic comma
// and semicolon).
double duration(std::u16string_view word, int wordsPerMinute);

} // namespace skerra::ReadingPace
