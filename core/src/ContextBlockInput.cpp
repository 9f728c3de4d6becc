#include "skerra/core/ContextBlockInput.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace skerra {

namespace {

// The number of extended grapheme clusters of `text`; the number of code units should ICU
// fail to give a break iterator.
std::int64_t graphemeCount(std::u16string_view text) {
    if (text.empty()) {
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    UText source = UTEXT_INITIALIZER;
    utext_openUChars(&source, text.data(), static_cast<int64_t>(text.size()), &status);
    std::int64_t count = static_cast<std::int64_t>(text.size());
    if (U_SUCCESS(status) && characters) {
        characters->setText(&source, status);
        if (U_SUCCESS(status)) {
            count = 0;
            characters->first();
            while (characters->next() != icu::BreakIterator::DONE) {
                ++count;
            }
        }
    }
    utext_close(&source);
    return count;
}

struct CharacterCounter {
    std::int64_t operator()(const ContextBlockInput::Block& input) const {
        return graphemeCount(input.block.text);
    }
    std::int64_t operator()(const ContextBlockInput::Field& input) const {
        return graphemeCount(input.source);
    }
    std::int64_t operator()(const ContextBlockInput::Line& input) const {
        std::int64_t count = 0;
        for (const InlineTextNode& piece : input.node.children) {
            count += graphemeCount(piece.text);
        }
        return count;
    }
};

} // namespace

std::int64_t ContextBlockInput::characterCount() const {
    return std::visit(CharacterCounter{}, value);
}

} // namespace skerra
