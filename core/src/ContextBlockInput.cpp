// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ContextBlockInput.h"

#include "skerra/core/Graphemes.h"

namespace skerra {

namespace {

// Counts the characters of an input as grapheme clusters, with the variant's current alternative
// choosing which text is measured.
std::int64_t graphemeCount(std::u16string_view text) {
    return static_cast<std::int64_t>(Graphemes::count(text));
}

struct CharacterCounter {
    std::int64_t operator()(const ContextBlockInput::Block& input) const {
        return graphemeCount(input.block.text);
    }
    std::int64_t operator()(const ContextBlockInput::Field& input) const {
        return graphemeCount(input.source);
    }
    // Pieces are counted one by one, so a combining mark that opens a piece is not merged with the
    // letter ending the one before. Only direct children contribute.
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
