// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/InlineParagraph.h"

#include "skerra/core/AccessibilityText.h"
#include "skerra/core/CharacterClasses.h"
#include "skerra/core/Graphemes.h"
#include "skerra/core/TextBlockResolver.h"
#include "skerra/core/Utf16.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace skerra::InlineParagraph {

namespace {

// Turns a tree of inline nodes into the text of one paragraph, and gathers loose static texts on
// one visual line into such a tree. text() collects the runs depth first, checks the point and the
// vertical spacing, then joins them with what separator() reads from their boxes. siblingLine()
// grows a line from the child under a point by testing neighbours with adjacent(), and returns it
// as a group that text() accepts as a root. Runs are pointers into the caller's tree, so it must
// stay alive and unchanged while they are used.
constexpr ElementRole staticTextRole = ElementRole::staticText;
constexpr ElementRole linkRole = ElementRole::link;
constexpr ElementRole groupRole = ElementRole::group;
constexpr ElementRole paragraphRole = ElementRole::paragraph;
constexpr ElementRole headingRole = ElementRole::heading;
constexpr ElementRole webAreaRole = ElementRole::webArea;

// Pieces of a sibling line are short, single-line and at most this tall.
constexpr std::size_t maximumPieceLength = 160;
constexpr double maximumPieceHeight = 64;

bool isParagraphRoot(ElementRole role) {
    return role == paragraphRole || role == groupRole || role == headingRole;
}
// A heading or group without children can carry its text itself and then acts as its own single
// run.
bool isLeafCapableRoot(ElementRole role) {
    return role == headingRole || role == groupRole;
}
bool isInlineContainer(ElementRole role) {
    return role == paragraphRole || role == groupRole || role == linkRole || role == headingRole;
}
// A paragraph or heading nested inside another root means more than one block, so collectRuns()
// refuses it.
bool isRootOnlyContainer(ElementRole role) {
    return role == paragraphRole || role == headingRole;
}
bool isSiblingLineContainer(ElementRole role) {
    return role == webAreaRole || role == groupRole;
}

using Runs = std::vector<const InlineTextNode*>;

// Appends the text-bearing runs of `node` to `runs`; false when the node is not pure
// inline text.
bool collectRuns(const InlineTextNode& node, bool isRoot, Runs& runs) {
    if (!node.complete) {
        return false;
    }
    if (node.role == staticTextRole ||
        (isRoot && isLeafCapableRoot(node.role) && node.children.empty())) {
        if (!node.text.empty()) {
            runs.push_back(&node);
        }
        return true;
    }
    if (!isRoot && node.role == groupRole && node.children.empty() && node.text.empty() &&
        node.bounds.width() <= 0) {
        // An empty group without width holds nothing: the target of a link (DocBook begins
        // each heading with one, which Chromium publishes as an empty section).
        return true;
    }
    if (node.role == linkRole && node.children.empty()) {
        // An empty link spoils the paragraph, an empty static text does not.
        if (node.text.empty()) {
            return false;
        }
        runs.push_back(&node);
        return true;
    }
    if (!isInlineContainer(node.role) || node.children.empty() ||
        (!isRoot && isRootOnlyContainer(node.role))) {
        return false;
    }
    return std::all_of(
        node.children.begin(), node.children.end(),
        [&runs](const InlineTextNode& child) { return collectRuns(child, false, runs); });
}

std::optional<Runs> textRuns(const InlineTextNode& node, bool isRoot) {
    Runs runs;
    if (!collectRuns(node, isRoot, runs)) {
        return std::nullopt;
    }
    return runs;
}

// Whether the runs' boxes, taken top to bottom, leave no vertical gap wider than a line
// spacing would.
bool formsOneBlock(const Runs& runs) {
    std::vector<Rect> boxes;
    for (const InlineTextNode* run : runs) {
        // Runs without an extent say nothing about spacing and are left out. With fewer than two
        // boxes there is no gap to judge.
        if (!run->bounds.isEmpty()) {
            boxes.push_back(run->bounds.standardized());
        }
    }
    if (boxes.size() < 2) {
        return true;
    }
    std::stable_sort(boxes.begin(), boxes.end(),
                     [](const Rect& a, const Rect& b) { return a.minY() < b.minY(); });
    double smallestHeight = boxes.front().height();
    for (const Rect& box : boxes) {
        smallestHeight = std::min(smallestHeight, box.height());
    }
    // Heights of 10, 20 and 40 allow gaps of 12, 17 and 28: the clamp lifts 8.5 and cuts 34.
    const double allowedGap = std::clamp(0.85 * smallestHeight, 12.0, 28.0);
    double bottom = boxes.front().maxY();
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        if (boxes[i].minY() - bottom > allowedGap) {
            return false;
        }
        // Keeps the lowest edge so far, since a tall box may reach below one that starts after it.
        bottom = std::max(bottom, boxes[i].maxY());
    }
    return true;
}

// The first code point of the last grapheme cluster of a non-empty text.
char32_t lastCharacter(std::u16string_view text) {
    const std::vector<std::size_t> clusters = Graphemes::boundaries(text);
    // The last boundary is the end of the text, so the one before it starts the last cluster. This
    // needs a non-empty text. Taking the cluster's first code point looks past combining marks to
    // their base.
    return Utf16::codePointAt(text, clusters[clusters.size() - 2]);
}

// A null character counts as a gap already, so no second separator is put beside it.
bool breaksWords(char32_t c) {
    return c == 0 || CharacterClasses::hasWhiteSpaceProperty(c);
}

// Negative when the boxes are apart vertically.
double verticalOverlap(const Rect& a, const Rect& b) {
    return std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
}

// Symmetric in its arguments, so it also serves text running right to left. Negative when the
// boxes overlap.
double horizontalGap(const Rect& a, const Rect& b) {
    return std::max(b.minX() - a.maxX(), a.minX() - b.maxX());
}

bool isLinePiece(const InlineTextNode& node) {
    return node.complete && node.role == staticTextRole && !node.text.empty() &&
           node.text.size() <= maximumPieceLength &&
           !CharacterClasses::containsLineBreak(node.text) && !node.bounds.isEmpty() &&
           node.bounds.height() <= maximumPieceHeight;
}

} // namespace

// Gives nullopt whenever the tree is not clearly one paragraph. A point, if given, must fall on
// one of the runs, not merely inside the root.
std::optional<std::u16string> text(const InlineTextNode& root, std::optional<Point> point) {
    if (!isParagraphRoot(root.role)) {
        return std::nullopt;
    }
    const auto runs = textRuns(root, true);
    if (!runs || runs->empty()) {
        return std::nullopt;
    }
    // A group with a single run is a wrapper, not a paragraph.
    if (root.role == groupRole && runs->size() <= 1 && root.text.empty()) {
        return std::nullopt;
    }
    if (point && std::none_of(runs->begin(), runs->end(), [&point](const InlineTextNode* run) {
            return run->bounds.contains(*point);
        })) {
        return std::nullopt;
    }
    // A paragraph element vouches for its runs; groups and headings must show one block.
    if (root.role != paragraphRole && !formsOneBlock(*runs)) {
        return std::nullopt;
    }
    std::u16string joined = runs->front()->text;
    for (std::size_t i = 1; i < runs->size(); ++i) {
        joined += separator(*(*runs)[i - 1], *(*runs)[i]);
        joined += (*runs)[i]->text;
    }
    // The order matters: null cells are normalized before trimming, and the bullet is found only
    // at the very front, so leading white space must be gone first.
    const std::u16string normalized = AccessibilityText::normalizeNullCells(joined);
    std::u16string_view result = CharacterClasses::trimmed(normalized);
    // A list item's bullet, in a run of its own or at the start of the item's text.
    result.remove_prefix(CharacterClasses::listMarkerLength(result));
    // Text that was only a bullet ends up empty here. Text over the limit is refused, not cut.
    if (result.empty() ||
        static_cast<std::int64_t>(result.size()) > TextBlockResolver::maximumLength) {
        return std::nullopt;
    }
    return std::u16string(result);
}

// Needs at least two pieces in a row; a lone text is not a line for this purpose.
std::optional<InlineTextNode> siblingLine(const InlineTextNode& container, Point point) {
    if (!isSiblingLineContainer(container.role)) {
        return std::nullopt;
    }
    const auto& children = container.children;
    std::optional<std::size_t> hit;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (children[i].bounds.contains(point)) {
            // Two children under the point make the hit ambiguous, so neither is chosen.
            if (hit) {
                return std::nullopt;
            }
            hit = i;
        }
    }
    if (!hit || !isLinePiece(children[*hit])) {
        return std::nullopt;
    }
    std::size_t start = *hit;
    // Each neighbour is compared with the piece next to it, not with the hit, so the line can
    // extend far beyond the hit piece.
    while (start > 0 && adjacent(children[start - 1], children[start])) {
        --start;
    }
    std::size_t end = *hit;
    while (end + 1 < children.size() && adjacent(children[end], children[end + 1])) {
        ++end;
    }
    if (start == end) {
        return std::nullopt;
    }
    InlineTextNode line;
    // The group role lets text() take the line as a root even if the container was a web area, and
    // keeps its spacing check in force.
    line.role = groupRole;
    line.bounds = Rect::null();
    for (std::size_t i = start; i <= end; ++i) {
        line.bounds = line.bounds.united(children[i].bounds);
        line.children.push_back(children[i]);
    }
    line.complete = true;
    return line;
}

bool adjacent(const InlineTextNode& left, const InlineTextNode& right) {
    if (!isLinePiece(left) || !isLinePiece(right)) {
        return false;
    }
    const Rect a = left.bounds.standardized();
    const Rect b = right.bounds.standardized();
    const double h = std::min(a.height(), b.height());
    // Heights 16 and 20 just pass: they may differ by 4 and must overlap by 12.8. The negated
    // comparisons also refuse NaN.
    if (!(verticalOverlap(a, b) >= 0.8 * h) || !(std::abs(a.height() - b.height()) <= 0.25 * h)) {
        return false;
    }
    const double gap = horizontalGap(a, b);
    // An overlap of up to 1 is tolerated. Height 16 allows a gap of 12, the floor, and height 40
    // allows 26.
    return gap >= -1 && gap <= std::max(0.65 * h, 12.0);
}

std::u16string_view separator(const InlineTextNode& previous, const InlineTextNode& next) {
    if (previous.text.empty() || next.text.empty()) {
        return u"";
    }
    // White space on either side of the seam already parts the words.
    if (breaksWords(lastCharacter(previous.text)) ||
        breaksWords(Utf16::codePointAt(next.text, 0))) {
        return u"";
    }
    // Without both boxes the gap can't be measured, so the texts are joined directly.
    if (previous.bounds.isEmpty() || next.bounds.isEmpty()) {
        return u"";
    }
    const Rect a = previous.bounds.standardized();
    const Rect b = next.bounds.standardized();
    const double h = std::min(a.height(), b.height());
    // Overlapping by half the smaller height or less means another line. Only a next run that
    // starts lower gets a line feed.
    if (verticalOverlap(a, b) <= 0.5 * h) {
        return b.minY() > a.minY() ? u"\n" : u"";
    }
    // Heights 5, 20 and 50 give thresholds of 1, 2.4 and 4. A narrower gap is taken as lying
    // inside a word, as when a link covers only part of it.
    const double threshold = std::clamp(0.12 * h, 1.0, 4.0);
    return horizontalGap(a, b) > threshold ? u" " : u"";
}

} // namespace skerra::InlineParagraph
