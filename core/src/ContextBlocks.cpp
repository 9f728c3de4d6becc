// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ContextBlocks.h"

#include "skerra/core/AccessibilityText.h"
#include "skerra/core/CharacterClasses.h"
#include "skerra/core/InlineParagraph.h"
#include "skerra/core/TextBlockResolver.h"

#include <algorithm>
#include <iterator>

namespace skerra::ContextBlocks {

namespace {

using Blocks = std::optional<std::vector<SectionBlock>>;

// Callers ask for at most this many paragraphs of a text area.
constexpr std::int64_t paragraphLimit = 64;

// Blank text gives an empty list, which is a success with nothing to add. nullopt would instead
// make the overload for several inputs fail as a whole.
Blocks fromBlock(const ContextBlockInput::Block& input) {
    if (CharacterClasses::trimmed(input.block.text).empty()) {
        return std::vector<SectionBlock>{};
    }
    return std::vector<SectionBlock>{input.block};
}

// Null cells are normalized before the split, so the paragraphs come from the cleaned text and not
// from the raw source.
Blocks fromField(const ContextBlockInput::Field& input) {
    const std::u16string source = AccessibilityText::normalizeNullCells(input.source);
    const auto paragraphs = TextBlockResolver::paragraphs(source, std::nullopt, paragraphLimit);
    if (!paragraphs) {
        return std::nullopt;
    }
    // Measured bounds are matched to paragraphs by index, so a differing count fails the field
    // rather than pairing text with the wrong box. Without measurements each paragraph gets the
    // bounds of the whole field.
    const bool measured = !input.paragraphBounds.empty();
    if (measured && input.paragraphBounds.size() != paragraphs->size()) {
        return std::nullopt;
    }
    std::vector<SectionBlock> blocks;
    blocks.reserve(paragraphs->size());
    for (std::size_t i = 0; i < paragraphs->size(); ++i) {
        SectionBlock block;
        block.text = (*paragraphs)[i].text;
        block.bounds = measured ? input.paragraphBounds[i] : input.bounds;
        blocks.push_back(std::move(block));
    }
    return blocks;
}

// Accepts only a complete node whose children are all complete static texts; anything else gives
// nullopt.
Blocks fromLine(const ContextBlockInput::Line& input) {
    const InlineTextNode& node = input.node;
    const auto& pieces = node.children;
    if (!node.complete || pieces.empty() ||
        !std::all_of(pieces.begin(), pieces.end(), [](const InlineTextNode& piece) {
            return piece.complete && piece.role == ElementRole::staticText;
        })) {
        return std::nullopt;
    }
    // A lone piece is handled here because siblingLine() refuses a line made of a single child. It
    // is marked as a single run and carries its own text bounds, both of which heading inference
    // requires.
    if (pieces.size() == 1) {
        const InlineTextNode& piece = pieces.front();
        // A list item given as one text, its bullet first: a bullet is not a word.
        std::u16string text = piece.text.substr(CharacterClasses::listMarkerLength(piece.text));
        return std::vector<SectionBlock>{SectionBlock{std::move(text), std::nullopt, piece.bounds,
                                                      piece.bounds, piece.bounds.height(), true}};
    }
    // The centre of the first piece serves as the hit point from which siblingLine() grows the
    // line.
    const Rect& first = pieces.front().bounds;
    const auto line = InlineParagraph::siblingLine(node, Point{first.midX(), first.midY()});
    // The line must take in all the pieces. With three pieces and a wide gap after the second, it
    // stops at two children and the input is refused.
    if (!line || line->children.size() != pieces.size()) {
        return std::nullopt;
    }
    auto text = InlineParagraph::text(*line, std::nullopt);
    if (!text) {
        return std::nullopt;
    }
    // The smallest piece sets the text height, so one tall piece does not raise it. Having no text
    // bounds and not being a single run, this block can't itself become an inferred heading.
    double textHeight = line->children.front().bounds.height();
    for (const InlineTextNode& piece : line->children) {
        textHeight = std::min(textHeight, piece.bounds.height());
    }
    return std::vector<SectionBlock>{SectionBlock{std::move(*text), std::nullopt, line->bounds,
                                                  std::nullopt, textHeight, false}};
}

struct BlockMaker {
    Blocks operator()(const ContextBlockInput::Block& input) const { return fromBlock(input); }
    Blocks operator()(const ContextBlockInput::Field& input) const { return fromField(input); }
    Blocks operator()(const ContextBlockInput::Line& input) const { return fromLine(input); }
};

} // namespace

std::optional<std::vector<SectionBlock>> blocks(const ContextBlockInput& input) {
    return std::visit(BlockMaker{}, input.value);
}

// Keeps the order of the inputs and is all or nothing: one input without an answer discards the
// blocks gathered so far. No inputs give an empty list.
std::optional<std::vector<SectionBlock>> blocks(std::span<const ContextBlockInput> inputs) {
    std::vector<SectionBlock> all;
    for (const ContextBlockInput& input : inputs) {
        auto some = blocks(input);
        if (!some) {
            return std::nullopt;
        }
        all.insert(all.end(), std::make_move_iterator(some->begin()),
                   std::make_move_iterator(some->end()));
    }
    return all;
}

} // namespace skerra::ContextBlocks
