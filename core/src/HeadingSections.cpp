#include "skerra/core/HeadingSections.h"

#include "skerra/core/CharacterClasses.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string_view>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

namespace skerra::HeadingSections {

namespace {

constexpr std::u16string_view blockSeparator = u"\n\n";
constexpr std::int64_t maximumStackCount = 32;

// Inferred headings: short single-run texts at least this much taller than the body text,
// no taller than a display title, and not so narrow that the run is a rule or an icon.
constexpr std::size_t maximumInferredLength = 160;
constexpr double minimumHeightRatio = 1.15;
constexpr double maximumInferredHeight = 80;
constexpr double minimumCharacterWidthRatio = 0.18;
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

// Counts extended grapheme clusters; falls back to code points if ICU cannot provide a
// character break iterator.
class GraphemeCounter {
public:
    GraphemeCounter() {
        UErrorCode status = U_ZERO_ERROR;
        iterator_.reset(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) {
            iterator_.reset();
        }
    }

    std::size_t count(std::u16string_view text) {
        if (text.empty()) {
            return 0;
        }
        if (iterator_) {
            UErrorCode status = U_ZERO_ERROR;
            UText* utext =
                utext_openUChars(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
            if (U_SUCCESS(status)) {
                iterator_->setText(utext, status);
            }
            std::size_t clusters = 0;
            if (U_SUCCESS(status)) {
                iterator_->first();
                while (iterator_->next() != icu::BreakIterator::DONE) {
                    ++clusters;
                }
            }
            utext_close(utext);
            if (U_SUCCESS(status)) {
                return clusters;
            }
        }
        std::size_t codePoints = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!(i > 0 && U16_IS_TRAIL(text[i]) && U16_IS_LEAD(text[i - 1]))) {
                ++codePoints;
            }
        }
        return codePoints;
    }

private:
    std::unique_ptr<icu::BreakIterator> iterator_;
};

bool isInferenceCandidate(const SectionBlock& block, double bodyHeight,
                          GraphemeCounter& graphemes) {
    if (block.headingLevel || block.singleRun != true || !block.textBounds || !block.textHeight) {
        return false;
    }
    const std::u16string_view text = CharacterClasses::trimmed(block.text);
    if (text.empty() || text.size() > maximumInferredLength ||
        text.find(u'\n') != std::u16string_view::npos || text.back() == u'.') {
        return false;
    }
    const double height = *block.textHeight;
    if (!(height >= minimumHeightRatio * bodyHeight && height <= maximumInferredHeight)) {
        return false;
    }
    const auto characters = static_cast<double>(std::max<std::size_t>(graphemes.count(text), 1));
    return block.textBounds->width() / characters >= minimumCharacterWidthRatio * height;
}

} // namespace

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
        if (later && (level == 0 || *later == 0 || *later <= level)) {
            end = k;
            break;
        }
    }
    if (!end) {
        if (!complete) {
            return std::nullopt;
        }
        end = blocks.size();
    }

    ReadingSection result;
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
    if (std::ssize(kept) < count && !complete) {
        return std::nullopt;
    }

    ReadingSection result;
    result.bounds = Rect::null();
    for (const std::size_t k : kept) {
        if (!appendBlock(result.text, blocks[k].text)) {
            return std::nullopt;
        }
        result.bounds = result.bounds.united(blocks[k].bounds);
    }
    if (result.text.empty()) {
        return std::nullopt;
    }
    result.blockCount = std::ssize(kept);
    return result;
}

std::vector<SectionBlock> inferredHeadings(const std::vector<SectionBlock>& blocks) {
    std::vector<double> heights;
    for (const SectionBlock& block : blocks) {
        if (block.textHeight && *block.textHeight > 0) {
            heights.push_back(*block.textHeight);
        }
    }
    if (heights.size() < 2) {
        return blocks;
    }
    std::sort(heights.begin(), heights.end());
    // The body text size: the smallest for up to five sizes, then roughly the lower fifth.
    const double bodyHeight = heights[(heights.size() - 1) / 5];

    GraphemeCounter graphemes;
    std::vector<std::size_t> candidates;
    std::vector<double> sizes;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (isInferenceCandidate(blocks[i], bodyHeight, graphemes)) {
            candidates.push_back(i);
            sizes.push_back(std::round(*blocks[i].textHeight));
        }
    }
    std::vector<double> ranks = sizes;
    std::sort(ranks.begin(), ranks.end(), std::greater<>());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());

    std::vector<SectionBlock> result = blocks;
    for (std::size_t c = 0; c < candidates.size(); ++c) {
        const auto rank = std::find(ranks.begin(), ranks.end(), sizes[c]) - ranks.begin();
        result[candidates[c]].headingLevel = std::min<std::int64_t>(rank + 1, deepestLevel);
    }
    return result;
}

} // namespace skerra::HeadingSections
