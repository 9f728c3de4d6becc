// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/CharacterSearch.h"
#include "skerra/core/Geometry.h"
#include "skerra/core/TextRange.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace skerra {

// Finds the character under a point in a plain-text view that reports every character's box
// relative to its own block (the run of text between two line feeds) rather than to the view:
// each block's first line comes back at the same height, whatever its place on screen (Qt 5's
// plain-text editors). The view's true layout is rebuilt from how many lines each block wraps
// into, measured from the box of its last character.
//
// The boxes say nothing of where a block is, so the lines above a point are a sum over the
// blocks above it. Two things keep that sum cheap: a block the view never laid out gives an
// empty box and takes one line, and a block that the caller's `MayWrap` rules out (too short
// to reach the edge of the view) takes one line without a request. The requests then grow
// with the blocks above the point that are long enough to wrap, not with the lines. Each
// block is measured once for the life of the object, whichever question asks.
class BlockRelativeText {
public:
    struct Layout {
        // Where the first line shown in the view starts on screen (the view's top-left corner
        // inside its document margin).
        Point origin;
        // The height of one line.
        double lineHeight = 0;
        // How many lines of the text are scrolled out above the view.
        std::int64_t firstVisibleLine = 0;
        // The height that the view reports for every block's first line.
        double blockTop = 0;
    };

    // Whether the block of text [start, end) may be wider than the view, and so wrap.
    using MayWrap = std::function<bool(std::u16string_view block)>;
    // The boxes of the characters at many offsets, asked together (all requests sent before
    // the first answer is awaited); an entry is absent where its box cannot be had.
    using CharacterBoxes =
        std::function<std::vector<std::optional<Rect>>(const std::vector<std::int64_t>& offsets)>;
    // The block-relative union of the boxes of the UTF-16 range [start, end), all in one
    // block, in one request; absent when it cannot be had.
    using RangeBox = std::function<std::optional<Rect>(std::int64_t start, std::int64_t end)>;

    // `text` must outlive the object. With `boxes`, the blocks a question may need are
    // measured together in one batch.
    BlockRelativeText(std::u16string_view text, const Layout& layout,
                      CharacterSearch::CharacterBox box, MayWrap mayWrap = {},
                      CharacterBoxes boxes = {});

    // The offset of the character under `point` (the nearest of its line when the point is
    // beside the line's text). Absent for a point above or below the text, a layout without a
    // line height, or a text whose boxes cannot be had.
    std::optional<std::int64_t> offsetAt(Point point);

    // The text line (counted from the top of the text) on which the block holding `offset`
    // starts. Absent for an offset outside the text or boxes that cannot be had.
    std::optional<std::int64_t> blockFirstLine(std::int64_t offset);

    // A block-relative rectangle of the block holding `offset`, moved to where it is in the
    // view.
    std::optional<Rect> placed(const Rect& blockRelative, std::int64_t offset);

    // Where a range that may run over several blocks is in the view: its piece in its first
    // block and in its last, each asked of `rangeBox` and placed, and the blocks between them
    // as wide as their union (one more request). Absent for a range outside the text or when
    // a piece's box cannot be had.
    std::optional<Rect> rangeBounds(TextRange range, const RangeBox& rangeBox);

    // The boxes asked for so far.
    int requests() const { return requests_; }

private:
    struct Found {
        std::size_t block = 0;
        std::int64_t firstLine = 0;
    };

    std::size_t blockOf(std::int64_t offset) const;
    std::int64_t start(std::size_t block) const;
    std::int64_t end(std::size_t block) const;
    // The lines of a block, from the box of its last character; absent when it cannot be had.
    std::optional<std::int64_t> linesOf(std::size_t block);
    // Measures the next block that may wrap; false when none is left or its box cannot be had.
    bool measureNext();
    // With a batch, measures together the blocks that may wrap among the first `count`.
    void measureFirst(std::size_t count);
    std::optional<Found> blockAtRow(std::int64_t row);
    double lineY(std::int64_t line) const;
    std::int64_t lineInBlock(const Rect& box) const;
    // The lines `block` wraps into, from the box of its last character.
    std::int64_t linesFrom(std::size_t block, const Rect& last) const;

    std::u16string_view text_;
    Layout layout_;
    CharacterSearch::CharacterBox box_;
    CharacterBoxes boxes_;
    std::vector<std::size_t> starts_;
    // The blocks that may wrap, in order, and the lines past one each that those before
    // wrapping_[k] take, extra_[k], as far as they are measured (extra_ starts at {0}).
    std::vector<std::size_t> wrapping_;
    std::vector<std::int64_t> extra_;
    bool failed_ = false;
    int requests_ = 0;
};

} // namespace skerra
