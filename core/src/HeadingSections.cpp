// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/HeadingSections.h"

#include "skerra/core/CharacterClasses.h"
#include "skerra/core/Graphemes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

namespace skerra::HeadingSections {

namespace {

// Picks the passage to read around a point from a list of blocks in reading order. section() takes
// the block under the point, goes back to its heading if asked, and runs on to the next heading
// that closes it; stack() takes a fixed number of blocks with text from that point on. Both join
// the texts through appendBlock() and give nothing, not a shortened passage, when the limit is
// passed. inferredHeadings() can supply missing heading levels from text heights before section()
// searches.
constexpr std::u16string_view blockSeparator = u"\n\n";
constexpr std::int64_t maximumStackCount = 32;

// Inferred headings: short single-run texts at least this much taller than the body text,
// no taller than a display title, and not so narrow that the run is a rule or an icon.
constexpr std::size_t maximumInferredLength = 160;
// Body text 16 high asks for a heading at least 18.4 high.
constexpr double minimumHeightRatio = 1.15;
constexpr double maximumInferredHeight = 80;
// Width per character relative to height: ten characters 20 high need a run at least 36 wide.
constexpr double minimumCharacterWidthRatio = 0.18;
// Inferred ranks past this one share the level.
constexpr std::int64_t deepestLevel = 6;

// The block under the point: of all blocks whose bounds contain it, the one of smallest
// area, the earlier one on equal areas.
std::optional<std::size_t> blockUnder(const std::vector<SectionBlock>& blocks, Point point) {
    std::optional<std::size_t> chosen;
    double chosenArea = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const Rect& bounds = blocks[i].bounds;
        if (!bounds.contains(point)) {
            continue;
        }
        const double area = bounds.width() * bounds.height();
        if (!chosen || area < chosenArea) {
            chosen = i;
            chosenArea = area;
        }
    }
    return chosen;
}

// Appends `text` to `joined` after a blank line; false once the passage is too long.
bool appendBlock(std::u16string& joined, std::u16string_view text) {
    // The separator counts toward the limit, except before the first block, which gets none. On
    // failure `joined` is left unchanged.
    const std::size_t added = (joined.empty() ? 0 : blockSeparator.size()) + text.size();
    if (joined.size() + added > maximumLength) {
        return false;
    }
    if (!joined.empty()) {
        joined += blockSeparator;
    }
    joined += text;
    return true;
}

// A block that already has a level keeps it. `singleRun` must be known and true; an unset value is
// refused like false.
bool isInferenceCandidate(const SectionBlock& block, double bodyHeight) {
    if (block.headingLevel || block.singleRun != true || !block.textBounds || !block.textHeight) {
        return false;
    }
    const std::u16string_view text = CharacterClasses::trimmed(block.text);
    // The length limit counts code units, and the full stop at the end is taken as the sign of a
    // sentence.
    if (text.empty() || text.size() > maximumInferredLength ||
        text.find(u'\n') != std::u16string_view::npos || text.back() == u'.') {
        return false;
    }
    const double height = *block.textHeight;
    // Written as a negated pair so that a NaN height is refused as well.
    if (!(height >= minimumHeightRatio * bodyHeight && height <= maximumInferredHeight)) {
        return false;
    }
    const auto characters = static_cast<double>(std::max<std::size_t>(Graphemes::count(text), 1));
    return block.textBounds->width() / characters >= minimumCharacterWidthRatio * height;
}

} // namespace

// With `enclosing` false the point must lie on a heading itself. `complete` tells whether the list
// reaches the real end of the content.
std::optional<ReadingSection> section(const std::vector<SectionBlock>& givenBlocks, Point point,
                                      bool enclosing, bool complete, bool inferLayout) {
    std::vector<SectionBlock> inferred;
    if (inferLayout) {
        inferred = inferredHeadings(givenBlocks);
    }
    const std::vector<SectionBlock>& blocks = inferLayout ? inferred : givenBlocks;

    const std::optional<std::size_t> under = blockUnder(blocks, point);
    if (!under) {
        return std::nullopt;
    }
    std::size_t start = *under;
    if (!blocks[start].headingLevel) {
        if (!enclosing) {
            return std::nullopt;
        }
        // Walks back while the block before is not a heading. Reaching 0 means that no heading
        // precedes the point; otherwise one more step lands on the heading.
        while (start > 0 && !blocks[start - 1].headingLevel) {
            --start;
        }
        if (start == 0) {
            return std::nullopt;
        }
        --start;
    }

    const std::int64_t level = *blocks[start].headingLevel;
    std::optional<std::size_t> end;
    for (std::size_t k = start + 1; k < blocks.size(); ++k) {
        const std::optional<std::int64_t>& later = blocks[k].headingLevel;
        // A later heading of the same or a smaller level closes the section: level 2 runs through
        // a 3 and ends at a 2 or a 1. Level 0 has no known rank, so it closes any section and is
        // closed by any heading.
        if (later && (level == 0 || *later == 0 || *later <= level)) {
            end = k;
            break;
        }
    }
    if (!end) {
        // Without a closing heading in an incomplete list, the section might go on past the last
        // block, so no answer is given.
        if (!complete) {
            return std::nullopt;
        }
        end = blocks.size();
    }

    ReadingSection result;
    // null() is neutral in united(), so the first block with an extent sets the bounds.
    result.bounds = Rect::null();
    for (std::size_t k = start; k < *end; ++k) {
        const SectionBlock& block = blocks[k];
        if (!block.text.empty()) {
            if (!appendBlock(result.text, block.text)) {
                return std::nullopt;
            }
            ++result.blockCount;
        }
        if (!block.bounds.isEmpty()) {
            result.bounds = result.bounds.united(block.bounds);
        }
    }
    if (result.text.empty()) {
        return std::nullopt;
    }
    return result;
}

// Collects up to `count` blocks with text from the block under the point onward, whatever their
// heading levels.
std::optional<ReadingSection> stack(const std::vector<SectionBlock>& blocks, Point point,
                                    std::int64_t count, bool complete) {
    if (count < 1 || count > maximumStackCount) {
        return std::nullopt;
    }
    const std::optional<std::size_t> under = blockUnder(blocks, point);
    if (!under) {
        return std::nullopt;
    }
    std::vector<std::size_t> kept;
    for (std::size_t k = *under; k < blocks.size() && std::ssize(kept) < count; ++k) {
        if (!blocks[k].text.empty()) {
            kept.push_back(k);
        }
    }
    // Fewer blocks than asked for are accepted only when the list is known to end there.
    if (std::ssize(kept) < count && !complete) {
        return std::nullopt;
    }

    ReadingSection result;
    result.bounds = Rect::null();
    for (const std::size_t k : kept) {
        if (!appendBlock(result.text, blocks[k].text)) {
            return std::nullopt;
        }
        // A block without extents reports an empty frame at the screen's origin.
        if (!blocks[k].bounds.isEmpty()) {
            result.bounds = result.bounds.united(blocks[k].bounds);
        }
    }
    // Happens when neither the block under the point nor any later one has text.
    if (result.text.empty()) {
        return std::nullopt;
    }
    result.blockCount = std::ssize(kept);
    return result;
}

// Returns a copy with the same blocks at the same indices; only heading levels are filled in.
std::vector<SectionBlock> inferredHeadings(const std::vector<SectionBlock>& blocks) {
    std::vector<double> heights;
    for (const SectionBlock& block : blocks) {
        if (block.textHeight && *block.textHeight > 0) {
            heights.push_back(*block.textHeight);
        }
    }
    // One height leaves nothing to compare with, so the blocks go back unchanged.
    if (heights.size() < 2) {
        return blocks;
    }
    std::sort(heights.begin(), heights.end());
    // The body text size: the smallest for up to five sizes, then roughly the lower fifth.
    const double bodyHeight = heights[(heights.size() - 1) / 5];

    std::vector<std::size_t> candidates;
    std::vector<double> sizes;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (isInferenceCandidate(blocks[i], bodyHeight)) {
            candidates.push_back(i);
            // Rounding lets 23.8 and 24.1 share one rank despite small differences in measurement.
            sizes.push_back(std::round(*blocks[i].textHeight));
        }
    }
    std::vector<double> ranks = sizes;
    std::sort(ranks.begin(), ranks.end(), std::greater<>());
    // unique() removes only neighbouring duplicates, so it depends on the sort before it.
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());

    std::vector<SectionBlock> result = blocks;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const auto rank = std::find(ranks.begin(), ranks.end(), sizes[c]) - ranks.begin();
        // The tallest size becomes level 1. Sizes 24, 18, 24 have the ranks 24 and 18 and give
        // levels 1, 2, 1.
        result[candidates[c]].headingLevel = std::min<std::int64_t>(rank + 1, deepestLevel);
    }
    return result;
}

} // namespace skerra::HeadingSections
