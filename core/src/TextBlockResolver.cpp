// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/TextBlockResolver.h"

#include "skerra/core/AccessibilityText.h"
#include "skerra/core/CharacterClasses.h"

#include <algorithm>
#include <limits>

namespace skerra::TextBlockResolver {

namespace {

// Picks the passage of a text that a position, a range or a selection refers to, and refuses with
// nullopt instead of cutting when it is too long. paragraph() and paragraphs() both walk the text
// with SeparatorScanner, take what lies between two separators as a half-open Span, narrow it with
// trimmedSpan() and build the result in blockAt(), so that a block's range describes its trimmed
// text. singleLineField() and selectedText() check a value without splitting it into paragraphs,
// and isLocalizedRange() works on rectangles alone. No state is kept between calls.
struct Span {
    std::size_t start = 0;
    std::size_t end = 0;
};

// Finds the blank-line separators of a text from left to right without overlap, each search
// resuming where the previous separator ended: exactly the matches of the pattern
// "(?:\r?\n)[\t ]*(?:\r?\n)". Linear: every tab or space run is walked once, after the line
// feed that precedes it.
class SeparatorScanner {
public:
    explicit SeparatorScanner(std::u16string_view text)
        : text_(text) {}

    std::optional<Span> next() {
        const std::size_t n = text_.size();
        while (cursor_ < n) {
            const std::size_t lineFeed = text_.find(u'\n', cursor_);
            if (lineFeed == std::u16string_view::npos) {
                cursor_ = n;
                return std::nullopt;
            }
            // A carriage return before the line feed belongs to the separator. The comparison with
            // cursor_ also keeps the look-back from reading before the first character.
            const std::size_t start =
                lineFeed > cursor_ && text_[lineFeed - 1] == u'\r' ? lineFeed - 1 : lineFeed;
            std::size_t at = lineFeed + 1;
            while (at < n && (text_[at] == u' ' || text_[at] == u'\t')) {
                ++at;
            }
            // In "a\n \nb" the line feed is at 1 and `at` stops at 3, so the separator is [1, 4).
            // Of three line feeds in a row the first two form the separator, and the third stays
            // in the next span for trimming to remove.
            if (at < n && text_[at] == u'\n') {
                cursor_ = at + 1;
                return Span{start, cursor_};
            }
            if (at + 1 < n && text_[at] == u'\r' && text_[at + 1] == u'\n') {
                cursor_ = at + 2;
                return Span{start, cursor_};
            }
            // Nothing between the line feed and `at` can start a separator.
            cursor_ = at;
        }
        return std::nullopt;
    }

private:
    std::u16string_view text_;
    std::size_t cursor_ = 0;
};

std::int64_t toIndex(std::size_t value) {
    return static_cast<std::int64_t>(value);
}

// The span's text trimmed of white space and line breaks, and of a list item's bullet, as a
// span of the whole text.
Span trimmedSpan(std::u16string_view text, Span span) {
    // The bounds are relative to the substring, so span.start is added to turn them back into
    // positions in the whole text.
    const auto bounds =
        CharacterClasses::trimBounds(text.substr(span.start, span.end - span.start));
    Span result{span.start + bounds.first, span.start + bounds.last};
    // Measured only after trimming, so that the white space before an indented bullet does not
    // hide it.
    result.start +=
        CharacterClasses::listMarkerLength(text.substr(result.start, result.end - result.start));
    return result;
}

TextBlock blockAt(std::u16string_view text, Span trimmed) {
    return TextBlock{std::u16string(text.substr(trimmed.start, trimmed.end - trimmed.start)),
                     TextRange{toIndex(trimmed.start), toIndex(trimmed.end - trimmed.start)}};
}

bool isSeparatorUnit(char16_t unit) {
    return unit == u'\n' || unit == u'\r' || unit == u' ' || unit == u'\t';
}

bool tooLong(Span span) {
    return toIndex(span.end - span.start) > maximumLength;
}

// location + length, saturated instead of overflowing for ranges from other processes.
std::int64_t rangeEnd(TextRange range) {
    // With location 10 and the largest length, the sum would overflow, so the maximum is returned.
    // For a location of zero or less the subtraction is skipped: it could overflow itself, while
    // adding a positive length cannot.
    if (range.location > 0 &&
        range.length > std::numeric_limits<std::int64_t>::max() - range.location) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return range.location + range.length;
}

} // namespace

// The paragraph around `utf16Index`; nullopt when the index is outside the text or on a separator,
// or when the trimmed paragraph is empty or too long.
std::optional<TextBlock> paragraph(std::u16string_view text, std::int64_t utf16Index) {
    const std::int64_t n = toIndex(text.size());
    if (n < 1 || utf16Index < 0 || utf16Index >= n) {
        return std::nullopt;
    }
    const auto index = static_cast<std::size_t>(utf16Index);
    Span span{0, text.size()};
    SeparatorScanner scanner(text);
    while (const auto separator = scanner.next()) {
        // In "a\n\nb" the separator is [1, 3): index 0 gives "a", index 3 gives "b", and 1 and 2
        // give nothing.
        if (separator->start <= index && index < separator->end) {
            return std::nullopt;
        }
        // Separators arrive in text order, so the last one ending at or before the index sets the
        // start, and the first one beyond it sets the end and stops the scan.
        if (separator->end <= index) {
            span.start = separator->end;
        } else {
            span.end = separator->start;
            break;
        }
    }
    const Span trimmed = trimmedSpan(text, span);
    if (trimmed.start == trimmed.end || tooLong(trimmed)) {
        return std::nullopt;
    }
    return blockAt(text, trimmed);
}

WindowAnswer<TextBlock> paragraph(const TextWindow& window, std::int64_t utf16Index) {
    const std::u16string_view text = window.text;
    const std::int64_t local = utf16Index - window.start;
    WindowAnswer<TextBlock> result;
    if (local < 0) {
        result.widenBefore = true;
        return result;
    }
    if (local >= toIndex(text.size())) {
        result.widenAfter = !window.atTextEnd;
        return result;
    }
    const auto index = static_cast<std::size_t>(local);
    // Only tabs, spaces, carriage returns and line feeds make a separator: after any other
    // character the whole text's search holds no separator open, so one that starts there
    // finds the same separators.
    std::size_t from = 0;
    if (!window.atTextStart) {
        while (from < text.size() && isSeparatorUnit(text[from])) {
            ++from;
        }
        ++from;
        if (from > index) {
            result.widenBefore = true;
            return result;
        }
    }
    std::optional<std::size_t> start =
        window.atTextStart ? std::optional<std::size_t>(0) : std::nullopt;
    std::optional<std::size_t> end;
    SeparatorScanner scanner(text.substr(from));
    while (const auto found = scanner.next()) {
        const Span separator{found->start + from, found->end + from};
        if (separator.start <= index && index < separator.end) {
            return result;
        }
        if (separator.end <= index) {
            start = separator.end;
        } else {
            end = separator.start;
            break;
        }
    }
    if (!end && window.atTextEnd) {
        end = text.size();
    }
    if (start && end) {
        const Span trimmed = trimmedSpan(text, Span{*start, *end});
        if (trimmed.start != trimmed.end && !tooLong(trimmed)) {
            TextBlock block = blockAt(text, trimmed);
            block.range.location += window.start;
            result.answer = std::move(block);
        }
        return result;
    }
    // What the window holds of the paragraph is already too long: the paragraph is at least
    // that long once trimmed, wherever it starts and ends.
    const Span known = trimmedSpan(text, Span{start.value_or(from - 1), end.value_or(text.size())});
    if (known.end > known.start && tooLong(known)) {
        return result;
    }
    result.widenBefore = !start;
    result.widenAfter = !end;
    return result;
}

// An empty vector means that no paragraph was found, while nullopt means a refusal: the text is
// too long to scan, a paragraph is too long, or there are more than `limit`.
std::optional<std::vector<TextBlock>>
paragraphs(std::u16string_view text, std::optional<TextRange> intersecting, std::int64_t limit) {
    if (toIndex(text.size()) > maximumScannedLength) {
        return std::nullopt;
    }
    std::vector<TextBlock> blocks;
    if (intersecting && intersecting->length <= 0) {
        return blocks;
    }
    // The 0 is never compared: both uses of wantedEnd test `intersecting` first.
    const std::int64_t wantedEnd = intersecting ? rangeEnd(*intersecting) : 0;

    SeparatorScanner scanner(text);
    std::size_t spanStart = 0;
    while (true) {
        const auto separator = scanner.next();
        const Span span{spanStart, separator ? separator->start : text.size()};
        if (intersecting && toIndex(span.start) >= wantedEnd) {
            // Every later span lies past the range as well.
            break;
        }
        // Half-open overlap: a span [0, 5) does not meet a range starting at 5, since 5 < 5 fails.
        // An empty span meets no range.
        const bool meetsRange =
            !intersecting || std::max(toIndex(span.start), intersecting->location) <
                                 std::min(toIndex(span.end), wantedEnd);
        if (meetsRange) {
            const Span trimmed = trimmedSpan(text, span);
            if (trimmed.start != trimmed.end) {
                // Tested before adding, so exactly `limit` blocks are allowed and one more refuses
                // the whole result. Spans that trim to nothing do not count.
                if (std::ssize(blocks) >= limit || tooLong(trimmed)) {
                    return std::nullopt;
                }
                blocks.push_back(blockAt(text, trimmed));
            }
        }
        if (!separator) {
            break;
        }
        spanStart = separator->end;
    }
    return blocks;
}

std::optional<std::u16string> singleLineField(std::u16string_view text, const Rect& bounds,
                                              Point point) {
    // Kept in a local because `value` below is only a view into it.
    const std::u16string normalized = AccessibilityText::normalizeNullCells(text);
    const std::u16string_view value = CharacterClasses::trimmed(normalized);
    if (!bounds.contains(point) || value.empty() || toIndex(value.size()) > maximumLength ||
        CharacterClasses::containsLineBreak(value)) {
        return std::nullopt;
    }
    return std::u16string(value);
}

std::optional<std::u16string> selectedText(std::u16string_view text,
                                           std::optional<TextRange> range) {
    std::u16string_view candidate = text;
    if (range) {
        const std::int64_t n = toIndex(text.size());
        // Comparing the length with n - location, after location is known to be within 0 and n,
        // avoids a sum that could overflow.
        if (range->location < 0 || range->length < 1 || range->location > n ||
            range->length > n - range->location) {
            return std::nullopt;
        }
        candidate = text.substr(static_cast<std::size_t>(range->location),
                                static_cast<std::size_t>(range->length));
    }
    // Trimming serves only to refuse a blank selection; the length limit and the returned text
    // include the surrounding white space.
    if (CharacterClasses::trimmed(candidate).empty() ||
        toIndex(candidate.size()) > maximumSelectionLength) {
        return std::nullopt;
    }
    return AccessibilityText::normalizeNullCells(candidate);
}

bool isLocalizedRange(const Rect& bounds, Point point, const std::optional<Rect>& container,
                      const std::optional<Rect>& anchor) {
    if (!bounds.contains(point)) {
        return false;
    }
    if (!container || !anchor || !anchor->contains(point) || container->isEmpty()) {
        return true;
    }
    // A container 800 wide and 600 high, filled by the bounds, with an anchor 20 high allows
    // max(80, 320) = 320, so 600 is refused. An anchor 200 high allows 800, and the same bounds
    // pass.
    const Rect overlap = bounds.intersection(*container);
    // Written as negations so that a NaN anywhere counts as "not covering".
    if (!(overlap.height() >= 0.9 * container->height()) ||
        !(overlap.width() >= 0.9 * container->width())) {
        return true;
    }
    // The range's bounds fill the container: believable only for a few lines of text.
    return bounds.height() <= std::max(4 * anchor->height(), 320.0);
}

} // namespace skerra::TextBlockResolver
