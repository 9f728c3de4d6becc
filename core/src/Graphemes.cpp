// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/Graphemes.h"

#include "BreakIteratorLease.h"

#include <algorithm>
#include <unicode/utf16.h>

namespace skerra::Graphemes {

namespace {

// Below U+0300 no character extends or joins a cluster: each code unit is a cluster of its
// own, except a line feed after a carriage return. Most words stay in this range, and it
// spares them the break iterator.
bool isSimple(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x300; });
}

bool continuesCluster(std::u16string_view text, std::size_t index) {
    return text[index] == u'\n' && index > 0 && text[index - 1] == u'\r';
}

// Fallback when ICU has no iterator to lend: clusters of whole code points.
std::vector<std::size_t> codePointBoundaries(std::u16string_view text) {
    std::vector<std::size_t> result{0};
    std::size_t index = 0;
    while (index < text.size()) {
        if (U16_IS_LEAD(text[index]) && index + 1 < text.size() && U16_IS_TRAIL(text[index + 1])) {
            index += 2;
        } else {
            index += 1;
        }
        result.push_back(index);
    }
    return result;
}

// A Khmer coeng or a Myanmar virama stacks the consonant after it below the one before:
// the three are drawn as one, though the cluster rules of ICU 72 break after the sign.
bool stacksNext(char16_t unit) {
    return unit == u'\u17D2' || unit == u'\u1039';
}

} // namespace

std::size_t count(std::u16string_view text) {
    if (isSimple(text)) {
        std::size_t result = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!continuesCluster(text, i)) {
                ++result;
            }
        }
        return result;
    }
    return boundaries(text).size() - 1;
}

std::vector<std::size_t> boundaries(std::u16string_view text) {
    std::vector<std::size_t> result;
    if (isSimple(text)) {
        result.reserve(text.size() + 1);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!continuesCluster(text, i)) {
                result.push_back(i);
            }
        }
        result.push_back(text.size());
        return result;
    }
    const BreakIteratorLease lease(BreakKind::character, text);
    icu::BreakIterator* iterator = lease.get();
    if (iterator == nullptr) {
        return codePointBoundaries(text);
    }
    for (int32_t b = iterator->first(); b != icu::BreakIterator::DONE; b = iterator->next()) {
        const auto position = static_cast<std::size_t>(b);
        if (position > 0 && position < text.size() && stacksNext(text[position - 1])) {
            continue;
        }
        result.push_back(position);
    }
    return result;
}

std::u16string_view prefix(std::u16string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text; // never more clusters than code units
    }
    const std::vector<std::size_t> bounds = boundaries(text);
    if (bounds.size() - 1 <= limit) {
        return text;
    }
    return text.substr(0, bounds[limit]);
}

} // namespace skerra::Graphemes
