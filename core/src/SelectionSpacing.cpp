// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/SelectionSpacing.h"

#include "skerra/core/InlineParagraph.h"
#include "skerra/core/TextBlockResolver.h"

#include <algorithm>
#include <vector>

namespace skerra::SelectionSpacing {

namespace {

// Finds the selected text in the joined text of the container's children, cuts out the part each
// child contributes, and joins those parts again with the separator InlineParagraph gives for each
// neighbouring pair. A missing or ambiguous match, an unsuitable child or an exceeded limit yields
// no text.
constexpr std::size_t maximumChildren = 128;
constexpr std::size_t maximumJoinedLength = 64'000;
constexpr auto maximumSelectionLength =
    static_cast<std::size_t>(TextBlockResolver::maximumSelectionLength);

// The start of the only occurrence of `needle` in `haystack` (overlapping occurrences
// count); absent when there is none or more than one. Knuth-Morris-Pratt keeps it linear
// whatever the texts.
std::optional<std::size_t> uniqueOccurrence(std::u16string_view haystack,
                                            std::u16string_view needle) {
    // border[i] is the length of the longest proper prefix of the needle that also ends at i:
    // "abab" gives 0, 0, 1, 2.
    std::vector<std::size_t> border(needle.size(), 0);
    for (std::size_t i = 1, k = 0; i < needle.size(); ++i) {
        while (k > 0 && needle[i] != needle[k]) {
            k = border[k - 1];
        }
        if (needle[i] == needle[k]) {
            ++k;
        }
        border[i] = k;
    }
    std::optional<std::size_t> found;
    for (std::size_t i = 0, k = 0; i < haystack.size(); ++i) {
        while (k > 0 && haystack[i] != needle[k]) {
            k = border[k - 1];
        }
        if (haystack[i] == needle[k]) {
            ++k;
        }
        if (k == needle.size()) {
            if (found) {
                return std::nullopt;
            }
            found = i + 1 - needle.size();
            // Falling back to the border keeps k inside the needle and lets matches overlap: "aa"
            // in "aaa" is found at 0 and again at 1, so the result is absent.
            k = border[k - 1];
        }
    }
    return found;
}

bool isFlatPiece(const InlineTextNode& child, const Rect& selectionBounds) {
    return child.complete && child.role == ElementRole::staticText && !child.text.empty() &&
           child.bounds.intersects(selectionBounds);
}

} // namespace

std::optional<std::u16string> text(std::u16string_view selected, const InlineTextNode& container,
                                   const Rect& selectionBounds) {
    const auto& children = container.children;
    if (!container.complete || selectionBounds.isEmpty() || selected.empty() ||
        selected.size() > maximumSelectionLength || children.empty() ||
        children.size() > maximumChildren) {
        return std::nullopt;
    }
    std::u16string joined;
    for (const InlineTextNode& child : children) {
        // One failing child rejects the whole container, even if the match would not touch it.
        if (!isFlatPiece(child, selectionBounds)) {
            return std::nullopt;
        }
        joined += child.text;
        if (joined.size() > maximumJoinedLength) {
            return std::nullopt;
        }
    }
    const auto start = uniqueOccurrence(joined, selected);
    if (!start) {
        return std::nullopt;
    }
    const std::size_t end = *start + selected.size();

    std::vector<InlineTextNode> pieces;
    std::size_t offset = 0;
    for (const InlineTextNode& child : children) {
        // Clips the match to this child, in joined offsets. For "foo" and "bar" with "oba"
        // selected, the match is 2 to 5: the first child gives "o", the second "ba". A child
        // outside the match has from >= to and is dropped.
        const std::size_t from = std::max(offset, *start);
        const std::size_t to = std::min(offset + child.text.size(), end);
        if (from < to) {
            pieces.push_back(InlineTextNode{
                child.role, child.text.substr(from - offset, to - from), child.bounds, {}, true});
        }
        offset += child.text.size();
    }
    // The match is not empty and lies within the joined text, so there is at least one piece.
    std::u16string result = pieces.front().text;
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        result += InlineParagraph::separator(pieces[i - 1], pieces[i]);
        result += pieces[i].text;
    }
    // Separators can push the result past the limit that the selection itself met.
    if (result.size() > maximumSelectionLength) {
        return std::nullopt;
    }
    return result;
}

} // namespace skerra::SelectionSpacing
