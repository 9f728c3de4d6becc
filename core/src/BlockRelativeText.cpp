// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/BlockRelativeText.h"

#include "skerra/core/IntegerConversion.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace skerra::BlockRelativeText {
namespace {

// The line of its block that a block-relative box lies on.
std::int64_t lineInBlock(const Rect& box, const Layout& layout) {
    return std::max<std::int64_t>(
        0, IntegerConversion::saturated<std::int64_t>(
               std::round((box.standardized().minY() - layout.blockTop) / layout.lineHeight)));
}

// Where a block was found: its index and the text line it starts on.
struct Found {
    std::size_t block = 0;
    std::int64_t firstLine = 0;
};

// The blocks of a text and the lines they wrap into, counted from the top.
class LineWalk {
public:
    LineWalk(std::u16string_view text, const Layout& layout,
             const CharacterSearch::CharacterBox& box, const RangeBox& rangeBox)
        : layout_(layout)
        , box_(box)
        , rangeBox_(rangeBox) {
        starts_.push_back(0);
        for (std::size_t at = text.find(u'\n'); at != std::u16string_view::npos;
             at = text.find(u'\n', at + 1)) {
            starts_.push_back(at + 1);
        }
        textSize_ = text.size();
    }

    std::size_t blocks() const { return starts_.size(); }
    std::int64_t start(std::size_t block) const {
        return static_cast<std::int64_t>(starts_[block]);
    }
    // The end of a block's text, before its line feed.
    std::int64_t end(std::size_t block) const {
        return block + 1 < starts_.size() ? static_cast<std::int64_t>(starts_[block + 1]) - 1
                                          : static_cast<std::int64_t>(textSize_);
    }
    std::size_t blockOf(std::int64_t offset) const {
        const auto after =
            std::upper_bound(starts_.begin(), starts_.end(), static_cast<std::size_t>(offset));
        return static_cast<std::size_t>(after - starts_.begin()) - 1;
    }

    // Walks down the blocks until `target` finds its block in a run of blocks of one line each
    // (given the run's first block, the line it starts on and its length), or in a wrapped
    // block (given the block and its first line).
    template <typename InRun, typename InBlock>
    std::optional<Found> walk(InRun inRun, InBlock inBlock) {
        std::size_t block = 0;
        std::int64_t line = 0;
        std::size_t run = rangeBox_ ? 2 : 1;
        // The longest run counted whole since the last wrapped block: past one, the runs start
        // again from half of it.
        std::size_t reach = 2;
        // How many blocks ahead hold a wrapped one, once a run was found to (0: not known).
        // The runs then halve what is left of it, down to that block.
        std::size_t window = 0;
        while (block < starts_.size()) {
            const std::size_t length = std::min(run, starts_.size() - block);
            if (length > 1) {
                const std::optional<bool> flat = oneLineEach(block, block + length);
                if (!flat) {
                    run = 1;
                    window = 0;
                    continue;
                }
                if (!*flat) {
                    window = length;
                    run = length / 2;
                    continue;
                }
                if (auto found = inRun(block, line, length)) {
                    return found;
                }
                block += length;
                line += static_cast<std::int64_t>(length);
                reach = std::max(reach, length);
                if (window > 0) {
                    window -= length;
                    run = std::max<std::size_t>(window / 2, 1);
                } else {
                    run *= 2;
                }
                continue;
            }
            const std::optional<std::int64_t> lines = linesOf(block);
            if (!lines) {
                return std::nullopt;
            }
            if (auto found = inBlock(block, line, *lines)) {
                return found;
            }
            line += *lines;
            ++block;
            if (!rangeBox_) {
                continue;
            }
            if (window > 1 && *lines == 1) {
                --window;
                run = std::max<std::size_t>(window / 2, 1);
                continue;
            }
            // Past a wrapped block: among long runs, on with half the longest of them; among
            // blocks that wrap too, two blocks at a time.
            window = 0;
            run = std::max<std::size_t>(reach / 2, 2);
            reach = 2;
        }
        return std::nullopt;
    }

private:
    // The lines a block wraps into, from the box of its last character.
    std::optional<std::int64_t> linesOf(std::size_t block) const {
        if (end(block) == start(block)) {
            return 1;
        }
        const std::optional<Rect> last = box_(end(block) - 1);
        if (!last) {
            return std::nullopt;
        }
        // A block wraps into at most a line per character, whatever its boxes say.
        return std::min(lineInBlock(*last, layout_), end(block) - start(block) - 1) + 1;
    }

    // Whether every block of [first, last) lies on one line, from the union of their boxes;
    // absent when the union cannot be had, and then never asked for again.
    std::optional<bool> oneLineEach(std::size_t first, std::size_t last) {
        if (!rangeBox_) {
            return std::nullopt;
        }
        const std::int64_t from = start(first);
        const std::int64_t to = end(last - 1);
        if (to <= from) {
            return true;
        }
        const std::optional<Rect> all = rangeBox_(from, to);
        if (!all) {
            rangeBox_ = {};
            return std::nullopt;
        }
        const Rect r = all->standardized();
        return !(r.height() > 0) || r.maxY() - layout_.blockTop < 1.5 * layout_.lineHeight;
    }

    const Layout& layout_;
    const CharacterSearch::CharacterBox& box_;
    RangeBox rangeBox_;
    std::vector<std::size_t> starts_;
    std::size_t textSize_ = 0;
};

} // namespace

std::optional<std::int64_t> offsetAt(Point point, std::u16string_view text, const Layout& layout,
                                     const CharacterSearch::CharacterBox& box,
                                     const RangeBox& rangeBox) {
    if (!(layout.lineHeight > 0) || point.y < layout.origin.y) {
        return std::nullopt;
    }
    // Below the view's top by more lines than the text can have (a line per character at
    // most, and a last empty one), the point is under no line; an application's line height
    // can be tiny, so the count is checked before it becomes a number of lines.
    const double rowsDown = std::floor((point.y - layout.origin.y) / layout.lineHeight);
    if (!(rowsDown <= static_cast<double>(text.size()))) {
        return std::nullopt;
    }
    const std::int64_t row = static_cast<std::int64_t>(rowsDown) + layout.firstVisibleLine;

    LineWalk walk(text, layout, box, rangeBox);
    const std::optional<Found> found = walk.walk(
        [&](std::size_t first, std::int64_t line, std::size_t length) -> std::optional<Found> {
            if (row >= line + static_cast<std::int64_t>(length)) {
                return std::nullopt;
            }
            return Found{first + static_cast<std::size_t>(row - line), row};
        },
        [&](std::size_t block, std::int64_t line, std::int64_t lines) -> std::optional<Found> {
            return row < line + lines ? std::optional<Found>(Found{block, line}) : std::nullopt;
        });
    if (!found) {
        return std::nullopt;
    }
    const std::int64_t start = walk.start(found->block);
    const std::int64_t length = walk.end(found->block) - start;
    if (length == 0) {
        return start;
    }
    // Inside this block: its boxes, moved to where its lines really are.
    const double blockY =
        layout.origin.y +
        static_cast<double>(found->firstLine - layout.firstVisibleLine) * layout.lineHeight;
    const auto placedBox = [&](std::int64_t offset) -> std::optional<Rect> {
        std::optional<Rect> inBlock = box(start + offset);
        if (!inBlock) {
            return std::nullopt;
        }
        const Rect r = inBlock->standardized();
        return Rect{r.minX(),
                    blockY + static_cast<double>(lineInBlock(r, layout)) * layout.lineHeight,
                    r.width(), layout.lineHeight};
    };
    const std::optional<std::int64_t> inBlock = CharacterSearch::offsetAt(point, length, placedBox);
    if (!inBlock) {
        return std::nullopt;
    }
    return start + *inBlock;
}

std::optional<std::int64_t> blockFirstLine(std::int64_t offset, std::u16string_view text,
                                           const Layout& layout,
                                           const CharacterSearch::CharacterBox& box,
                                           const RangeBox& rangeBox) {
    if (!(layout.lineHeight > 0) || offset < 0 || offset > static_cast<std::int64_t>(text.size())) {
        return std::nullopt;
    }
    LineWalk walk(text, layout, box, rangeBox);
    const std::size_t target = walk.blockOf(offset);
    const std::optional<Found> found = walk.walk(
        [&](std::size_t first, std::int64_t line, std::size_t length) -> std::optional<Found> {
            if (target >= first + length) {
                return std::nullopt;
            }
            return Found{target, line + static_cast<std::int64_t>(target - first)};
        },
        [&](std::size_t block, std::int64_t line, std::int64_t) -> std::optional<Found> {
            return block == target ? std::optional<Found>(Found{block, line}) : std::nullopt;
        });
    if (!found) {
        return std::nullopt;
    }
    return found->firstLine;
}

std::optional<Rect> placed(const Rect& blockRelative, std::int64_t offset, std::u16string_view text,
                           const Layout& layout, const CharacterSearch::CharacterBox& box,
                           const RangeBox& rangeBox) {
    const std::optional<std::int64_t> firstLine =
        blockFirstLine(offset, text, layout, box, rangeBox);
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
