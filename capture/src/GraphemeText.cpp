#include "skerra/capture/GraphemeText.h"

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

} // namespace skerra::GraphemeText
