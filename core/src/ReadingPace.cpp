#include "skerra/core/ReadingPace.h"

#include "skerra/core/Graphemes.h"

#include <algorithm>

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
        return 1.0;
    case u'\u2026':
        return 0.5;
    case u',':
    case u';':
    case u':':
    case u'\u2014':
    case u'\u2013':
        return 0.4;
    default:
        return 0.0;
    }
}

} // namespace

double duration(std::u16string_view word, int wordsPerMinute) {
    const double base = 60.0 / static_cast<double>(clamped(wordsPerMinute));
    const std::size_t characters = Graphemes::count(word);
    const std::size_t beyond = characters > 8 ? characters - 8 : 0;
    double factor = 1.0 + 0.04 * static_cast<double>(beyond);
    factor += punctuationPause(word);
    return base * factor;
}

} // namespace skerra::ReadingPace
