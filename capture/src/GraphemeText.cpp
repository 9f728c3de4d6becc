/*
 * Counts, cuts and widens UTF-16 text by whole characters as ICU sees them, so a surrogate pair or
 * combined sequence stays together while break data is available. The three public functions share
 * one helper that walks the boundaries and hands each character's end offset to a callback, which
 * returns false to stop early. Offsets are in code units, whereas counts and limits are in
 * characters.
 */
#include "skerra/capture/GraphemeText.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace skerra::GraphemeText {

namespace {

// Calls `step` with the end of each character in turn until it answers false.
template <typename Step>
void forEachCharacterEnd(std::u16string_view text, Step step) {
    if (text.empty()) {
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !iterator) {
        // Without break data every code unit counts as a character.
        for (std::size_t i = 1; i <= text.size(); ++i) {
            if (!step(i)) {
                return;
            }
        }
        return;
    }
    // The false flag says the buffer is not null-terminated. This constructor aliases the text
    // without copying it, so the buffer must outlive the iteration.
    const icu::UnicodeString string(false, text.data(), static_cast<int32_t>(text.size()));
    iterator->setText(string);
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE; end = iterator->next()) {
        if (!step(static_cast<std::size_t>(end))) {
            return;
        }
    }
}

} // namespace

std::size_t count(std::u16string_view text) {
    std::size_t characters = 0;
    forEachCharacterEnd(text, [&](std::size_t) {
        ++characters;
        return true;
    });
    return characters;
}

std::u16string prefix(std::u16string_view text, std::size_t limit) {
    if (limit == 0) {
        return {};
    }
    // A character takes at least one code unit, so text this short cannot exceed the limit and the
    // boundary walk is skipped.
    if (text.size() <= limit) {
        return std::u16string(text);
    }
    std::size_t characters = 0;
    std::size_t cut = text.size();
    forEachCharacterEnd(text, [&](std::size_t end) {
        if (++characters == limit) {
            cut = end;
            return false;
        }
        return true;
    });
    return std::u16string(text.substr(0, cut));
}

// Moves both ends outward to character boundaries. For a letter followed by a surrogate pair the
// ends are 1 and 3, so the range 1 to 2 becomes 1 to 3.
std::pair<std::size_t, std::size_t> widened(std::u16string_view text, std::size_t start,
                                            std::size_t end) {
    // The end is clamped first and the start against it, so start <= end <= size holds from here
    // on.
    end = std::min(end, text.size());
    start = std::min(start, end);
    std::size_t newStart = 0;
    std::size_t newEnd = text.size();
    std::size_t previous = 0;
    forEachCharacterEnd(text, [&](std::size_t characterEnd) {
        if (characterEnd <= start) {
            newStart = characterEnd;
        }
        if (characterEnd >= end && previous < end) {
            newEnd = characterEnd;
        }
        previous = characterEnd;
        return characterEnd < end;
    });
    if (end <= start) {
        newEnd = std::max(newStart, end);
    }
    return {newStart, newEnd};
}

} // namespace skerra::GraphemeText
