// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/BlockRelativeText.h"

#include <cmath>

namespace skerra::BlockRelativeText {
namespace {

// The line of its block that a block-relative box lies on.
std::int64_t lineInBlock(const Rect& box, const Layout& layout) {
    return std::max<std::int64_t>(
        0, std::llround((box.standardized().minY() - layout.blockTop) / layout.lineHeight));
}

} // namespace

// Walks the newline-separated blocks from the start of the text, adding up the lines each one
// wraps to, until it reaches the block holding the point's row. The walk is needed because a box
// tells only the position inside its own block. Absent when a needed box is missing, when the row
// lies below the last line, or after `maximumBlocks` blocks.
std::optional<std::int64_t> offsetAt(Point point, std::u16string_view text, const Layout& layout,
                                     const CharacterSearch::CharacterBox& box) {
    // Written as a negated test so that a NaN line height is refused along with zero and negative
    // ones.
    if (!(layout.lineHeight > 0) || point.y < layout.origin.y) {
        return std::nullopt;
    }
    // The row is counted from the start of the text, not from the visible part: with origin.y 100,
    // lineHeight 20 and firstVisibleLine 5, y 145 gives floor(2.25) + 5 = 7.
    const auto row =
        static_cast<std::int64_t>(std::floor((point.y - layout.origin.y) / layout.lineHeight)) +
        layout.firstVisibleLine;

    std::int64_t lineStart = 0; // the text line on which the current block starts
    std::size_t blockStart = 0;
    // `<=` admits a block starting at the very end, so a text that ends in a line feed still has
    // an empty last line to hit.
    for (std::int64_t block = 0; block < maximumBlocks && blockStart <= text.size(); ++block) {
        std::size_t blockEnd = text.find(u'\n', blockStart);
        if (blockEnd == std::u16string_view::npos) {
            blockEnd = text.size();
        }
        const auto length = static_cast<std::int64_t>(blockEnd - blockStart);
        const auto start = static_cast<std::int64_t>(blockStart);
        std::int64_t lines = 1;
        if (length > 0) {
            const std::optional<Rect> last = box(start + length - 1);
            if (!last) {
                return std::nullopt;
            }
            lines = lineInBlock(*last, layout) + 1;
        }
        if (row < lineStart + lines) {
            // An empty block has no character to ask about, so its start is the answer.
            if (length == 0) {
                return start;
            }
            // Inside this block: its boxes, moved to where its lines really are.
            const double blockY =
                layout.origin.y +
                static_cast<double>(lineStart - layout.firstVisibleLine) * layout.lineHeight;
            // The search counts offsets from the block's start, while `box` counts from the text's
            // start. Each box is snapped to its line's top and full height, so the boxes of one
            // line share the same vertical extent.
            const auto placed = [&](std::int64_t offset) -> std::optional<Rect> {
                std::optional<Rect> found = box(start + offset);
                if (!found) {
                    return std::nullopt;
                }
                const Rect r = found->standardized();
                return Rect{r.minX(),
                            blockY +
                                static_cast<double>(lineInBlock(r, layout)) * layout.lineHeight,
                            r.width(), layout.lineHeight};
            };
            const std::optional<std::int64_t> inBlock =
                CharacterSearch::offsetAt(point, length, placed);
            if (!inBlock) {
                return std::nullopt;
            }
            return start + *inBlock;
        }
        lineStart += lines;
        if (blockEnd == text.size()) {
            break;
        }
        blockStart = blockEnd + 1;
    }
    return std::nullopt;
}

// Counts lines as `offsetAt` does, but needs boxes only for the blocks before the one holding
// `offset`.
std::optional<std::int64_t> blockFirstLine(std::int64_t offset, std::u16string_view text,
                                           const Layout& layout,
                                           const CharacterSearch::CharacterBox& box) {
    if (!(layout.lineHeight > 0) || offset < 0 || offset > static_cast<std::int64_t>(text.size())) {
        return std::nullopt;
    }
    std::int64_t lineStart = 0;
    std::size_t blockStart = 0;
    for (std::int64_t block = 0; block < maximumBlocks; ++block) {
        std::size_t blockEnd = text.find(u'\n', blockStart);
        if (blockEnd == std::u16string_view::npos) {
            blockEnd = text.size();
        }
        // An offset on a line feed belongs to the block it ends: in "ab\ncd", offset 2 is in the
        // first block and 3 in the second. As `offset` is at most the text's size, the last block
        // always matches, and `blockStart` never passes the end.
        if (static_cast<std::size_t>(offset) <= blockEnd) {
            return lineStart;
        }
        if (blockEnd > blockStart) {
            const std::optional<Rect> last = box(static_cast<std::int64_t>(blockEnd) - 1);
            if (!last) {
                return std::nullopt;
            }
            lineStart += lineInBlock(*last, layout) + 1;
        } else {
            lineStart += 1;
        }
        blockStart = blockEnd + 1;
    }
    return std::nullopt;
}

std::optional<Rect> placed(const Rect& blockRelative, std::int64_t offset, std::u16string_view text,
                           const Layout& layout, const CharacterSearch::CharacterBox& box) {
    const std::optional<std::int64_t> firstLine = blockFirstLine(offset, text, layout, box);
    if (!firstLine) {
        return std::nullopt;
    }
    const Rect r = blockRelative.standardized();
    const double blockY =
        layout.origin.y +
        static_cast<double>(*firstLine - layout.firstVisibleLine) * layout.lineHeight;
    return Rect{r.minX(), blockY + (r.minY() - layout.blockTop), r.width(), r.height()};
}

} // namespace skerra::BlockRelativeText
