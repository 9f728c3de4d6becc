// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/BlockRelativeText.h"

#include "skerra/core/IntegerConversion.h"

#include <algorithm>
#include <cmath>

namespace skerra {

namespace {

// A block the view never laid out answers an empty box for every character.
bool isEmptyBox(const Rect& box) {
    return !(box.width() > 0) && !(box.height() > 0);
}

} // namespace

BlockRelativeText::BlockRelativeText(std::u16string_view text, const Layout& layout,
                                     CharacterSearch::CharacterBox box, MayWrap mayWrap,
                                     CharacterBoxes boxes)
    : text_(text)
    , layout_(layout)
    , box_(std::move(box))
    , boxes_(std::move(boxes)) {
    starts_.push_back(0);
    for (std::size_t at = text.find(u'\n'); at != std::u16string_view::npos;
         at = text.find(u'\n', at + 1)) {
        starts_.push_back(at + 1);
    }
    for (std::size_t block = 0; block < starts_.size(); ++block) {
        const auto from = static_cast<std::size_t>(start(block));
        const auto length = static_cast<std::size_t>(end(block)) - from;
        if (length > 0 && (!mayWrap || mayWrap(text.substr(from, length)))) {
            wrapping_.push_back(block);
        }
    }
    extra_.push_back(0);
}

std::size_t BlockRelativeText::blockOf(std::int64_t offset) const {
    const auto after =
        std::upper_bound(starts_.begin(), starts_.end(), static_cast<std::size_t>(offset));
    return static_cast<std::size_t>(after - starts_.begin()) - 1;
}

std::int64_t BlockRelativeText::start(std::size_t block) const {
    return static_cast<std::int64_t>(starts_[block]);
}

std::int64_t BlockRelativeText::end(std::size_t block) const {
    return block + 1 < starts_.size() ? static_cast<std::int64_t>(starts_[block + 1]) - 1
                                      : static_cast<std::int64_t>(text_.size());
}

std::int64_t BlockRelativeText::lineInBlock(const Rect& box) const {
    return std::max<std::int64_t>(
        0, IntegerConversion::saturated<std::int64_t>(
               std::round((box.standardized().minY() - layout_.blockTop) / layout_.lineHeight)));
}

std::int64_t BlockRelativeText::linesFrom(std::size_t block, const Rect& last) const {
    // A block wraps into at most a line per character, whatever its boxes say.
    return isEmptyBox(last) ? 1 : std::min(lineInBlock(last), end(block) - start(block) - 1) + 1;
}

double BlockRelativeText::lineY(std::int64_t line) const {
    return layout_.origin.y +
           static_cast<double>(line - layout_.firstVisibleLine) * layout_.lineHeight;
}

std::optional<std::int64_t> BlockRelativeText::linesOf(std::size_t block) {
    if (end(block) == start(block)) {
        return 1;
    }
    ++requests_;
    const std::optional<Rect> last = box_(end(block) - 1);
    if (!last) {
        return std::nullopt;
    }
    return linesFrom(block, *last);
}

bool BlockRelativeText::measureNext() {
    const std::size_t next = extra_.size() - 1;
    if (failed_ || next >= wrapping_.size()) {
        return false;
    }
    const std::optional<std::int64_t> lines = linesOf(wrapping_[next]);
    if (!lines) {
        failed_ = true;
        return false;
    }
    extra_.push_back(extra_.back() + *lines - 1);
    return true;
}

void BlockRelativeText::measureFirst(std::size_t count) {
    const std::size_t measured = extra_.size() - 1;
    if (!boxes_ || failed_ || count <= measured) {
        return;
    }
    std::vector<std::int64_t> offsets;
    for (std::size_t k = measured; k < count; ++k) {
        offsets.push_back(end(wrapping_[k]) - 1);
    }
    requests_ += static_cast<int>(offsets.size());
    const std::vector<std::optional<Rect>> last = boxes_(offsets);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (i >= last.size() || !last[i]) {
            failed_ = true;
            return;
        }
        const std::int64_t lines = linesFrom(wrapping_[measured + i], *last[i]);
        extra_.push_back(extra_.back() + lines - 1);
    }
}

std::optional<BlockRelativeText::Found> BlockRelativeText::blockAtRow(std::int64_t row) {
    if (row < 0) {
        return std::nullopt;
    }
    // Only a block at or above the row's own index can hold it or push it down.
    measureFirst(static_cast<std::size_t>(
        std::upper_bound(wrapping_.begin(), wrapping_.end(), static_cast<std::size_t>(row)) -
        wrapping_.begin()));
    for (std::size_t k = 0;; ++k) {
        if (k == wrapping_.size()) {
            // Past the last block that may wrap, every block takes one line.
            const std::int64_t block = row - extra_.back();
            if (block >= static_cast<std::int64_t>(starts_.size())) {
                return std::nullopt;
            }
            return Found{static_cast<std::size_t>(block), row};
        }
        const auto candidate = static_cast<std::int64_t>(wrapping_[k]);
        const std::int64_t above = extra_[k];
        if (row < candidate + above) {
            // Among the one-line blocks before it.
            return Found{static_cast<std::size_t>(row - above), row};
        }
        if (k + 1 == extra_.size() && !measureNext()) {
            return std::nullopt;
        }
        if (row < candidate + extra_[k + 1] + 1) {
            return Found{wrapping_[k], candidate + above};
        }
    }
}

std::optional<std::int64_t> BlockRelativeText::offsetAt(Point point) {
    if (!(layout_.lineHeight > 0) || point.y < layout_.origin.y) {
        return std::nullopt;
    }
    // Below the view's top by more lines than the text can have (a line per character at
    // most, and a last empty one), the point is under no line; an application's line height
    // can be tiny, so the count is checked before it becomes a number of lines.
    const double rowsDown = std::floor((point.y - layout_.origin.y) / layout_.lineHeight);
    if (!(rowsDown <= static_cast<double>(text_.size()))) {
        return std::nullopt;
    }
    const std::int64_t row = static_cast<std::int64_t>(rowsDown) + layout_.firstVisibleLine;
    const std::optional<Found> found = blockAtRow(row);
    if (!found) {
        return std::nullopt;
    }
    const std::int64_t from = start(found->block);
    const std::int64_t length = end(found->block) - from;
    if (length == 0) {
        return from;
    }
    // Inside this block: its boxes, moved to where its lines really are.
    const double blockY = lineY(found->firstLine);
    const auto placedBox = [&](std::int64_t offset) -> std::optional<Rect> {
        ++requests_;
        std::optional<Rect> inBlock = box_(from + offset);
        if (!inBlock || isEmptyBox(*inBlock)) {
            return std::nullopt;
        }
        const Rect r = inBlock->standardized();
        return Rect{r.minX(), blockY + static_cast<double>(lineInBlock(r)) * layout_.lineHeight,
                    r.width(), layout_.lineHeight};
    };
    const std::optional<std::int64_t> inBlock = CharacterSearch::offsetAt(point, length, placedBox);
    if (!inBlock) {
        return std::nullopt;
    }
    return from + *inBlock;
}

std::optional<std::int64_t> BlockRelativeText::blockFirstLine(std::int64_t offset) {
    if (!(layout_.lineHeight > 0) || offset < 0 ||
        offset > static_cast<std::int64_t>(text_.size())) {
        return std::nullopt;
    }
    const std::size_t block = blockOf(offset);
    // The blocks that may wrap above this one, measured.
    const auto before = static_cast<std::size_t>(
        std::lower_bound(wrapping_.begin(), wrapping_.end(), block) - wrapping_.begin());
    measureFirst(before);
    while (extra_.size() <= before) {
        if (!measureNext()) {
            return std::nullopt;
        }
    }
    return static_cast<std::int64_t>(block) + extra_[before];
}

std::optional<Rect> BlockRelativeText::placed(const Rect& blockRelative, std::int64_t offset) {
    const std::optional<std::int64_t> firstLine = blockFirstLine(offset);
    if (!firstLine) {
        return std::nullopt;
    }
    const Rect r = blockRelative.standardized();
    return Rect{r.minX(), lineY(*firstLine) + (r.minY() - layout_.blockTop), r.width(), r.height()};
}

std::optional<Rect> BlockRelativeText::rangeBounds(TextRange range, const RangeBox& rangeBox) {
    if (range.location < 0 || range.length < 0 ||
        range.end() > static_cast<std::int64_t>(text_.size())) {
        return std::nullopt;
    }
    // A piece inside one block: its box placed, or its block's first line where it has no
    // box of its own (an empty block, a block never laid out).
    const auto piece = [&](std::int64_t from, std::int64_t to) -> std::optional<Rect> {
        const std::optional<std::int64_t> firstLine = blockFirstLine(from);
        if (!firstLine) {
            return std::nullopt;
        }
        const Rect line{layout_.origin.x, lineY(*firstLine), 0, layout_.lineHeight};
        if (to <= from) {
            return line;
        }
        ++requests_;
        const std::optional<Rect> box = rangeBox(from, to);
        if (!box) {
            return std::nullopt;
        }
        return isEmptyBox(*box) ? line : placed(*box, from);
    };
    const std::size_t first = blockOf(range.location);
    const std::size_t last = blockOf(std::max(range.location, range.end() - 1));
    if (first == last) {
        return piece(range.location, range.end());
    }
    const std::optional<Rect> head = piece(range.location, end(first));
    const std::optional<Rect> tail = piece(start(last), range.end());
    if (!head || !tail) {
        return std::nullopt;
    }
    Rect all = head->united(*tail);
    if (last > first + 1) {
        // The blocks between: as wide as their boxes, from the line below the first block's
        // to the last block's first line.
        const std::optional<std::int64_t> top = blockFirstLine(start(first + 1));
        const std::optional<std::int64_t> bottom = blockFirstLine(start(last));
        if (!top || !bottom) {
            return std::nullopt;
        }
        Rect middle{layout_.origin.x, lineY(*top), 0,
                    static_cast<double>(*bottom - *top) * layout_.lineHeight};
        ++requests_;
        if (const std::optional<Rect> box = rangeBox(start(first + 1), end(last - 1));
            box && !isEmptyBox(*box)) {
            const Rect r = box->standardized();
            middle = Rect{r.minX(), middle.minY(), r.width(), middle.height()};
        }
        all = all.united(middle);
    }
    return all;
}

} // namespace skerra
