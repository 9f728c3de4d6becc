// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"
#include "skerra/core/InlineTextNode.h"
#include "skerra/core/SectionBlock.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace skerra {

// One readable thing met while walking a document for context, recorded as plain values so
// that it can be stored in a capture fixture and turned into blocks again later.
struct ContextBlockInput {
    // An element that is already one block: a heading, a static text, an inline paragraph.
    struct Block {
        SectionBlock block;
        friend bool operator==(const Block&, const Block&) = default;
    };
    // A text area: its value as read, its frame, and the bounds of each of its paragraphs
    // (empty when they were not measured).
    struct Field {
        std::u16string source;
        Rect bounds;
        std::vector<Rect> paragraphBounds;
        friend bool operator==(const Field&, const Field&) = default;
    };
    // A line of sibling static texts: a group whose children are the line's pieces.
    struct Line {
        InlineTextNode node;
        friend bool operator==(const Line&, const Line&) = default;
    };

    std::variant<Block, Field, Line> value;

    static ContextBlockInput block(SectionBlock block) { return {Block{std::move(block)}}; }
    static ContextBlockInput field(std::u16string source, Rect bounds,
                                   std::vector<Rect> paragraphBounds = {}) {
        return {Field{std::move(source), bounds, std::move(paragraphBounds)}};
    }
    static ContextBlockInput line(InlineTextNode node) { return {Line{std::move(node)}}; }

    // The number of characters (grapheme clusters) of the block's text, of the field's
    // source, or of the line's pieces added up.
    std::int64_t characterCount() const;

    friend bool operator==(const ContextBlockInput&, const ContextBlockInput&) = default;
};

} // namespace skerra
