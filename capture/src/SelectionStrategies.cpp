// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/SelectionStrategies.h"

#include "CaptureLimits.h"
#include "ElementRoleSets.h"
#include "skerra/core/AccessibilityText.h"
#include "skerra/core/Graphemes.h"
#include "skerra/core/ListMarkers.h"
#include "skerra/core/PageParagraphs.h"
#include "skerra/core/SelectionSpacing.h"
#include "skerra/core/TextBlockResolver.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <limits>

namespace skerra {

namespace {

// Finds the text the user means at a point or in a selection by asking an application's
// accessibility elements. descendant() and focusedField() pick the element to read; selectedText()
// tries the focused element and a chain of others, using blockSelection() for paragraphs and
// headings and spacedSelection() for web areas. positionedParagraph() finds the paragraph at the
// pointer, and placedParagraph() accepts it only if its bounds fit. Requests go through access_,
// whose open() stops the longer walks. Candidates and reasons for rejection go to its recorder.
constexpr int descentBudget = 48;
// The budget counts frames read over a whole descent, while this bounds how many generations it
// goes down.
constexpr int descentLevels = 8;
constexpr std::size_t selectionCandidates = 10;
// This budget counts elements visited under a web area. The depth below starts from 0 at the web
// area itself, so elements at depths 0 to 11 are read.
constexpr int scanBudget = 160;
constexpr int scanDepth = 12;
// Blocks beside the focused one asked for their part of a selection over several paragraphs.
constexpr int blockBudget = 64;

} // namespace

// Narrows a hit to the smallest child that contains the point, level by level, until it reaches a
// text element, a leaf, a level where no child contains the point, or a limit. The result is
// always a usable element: hit itself when nothing better is found.
ax::Element SelectionStrategies::descendant(Point point, const ax::Element& hit) {
    ax::Element current = hit;
    int budget = descentBudget;
    int levels = 0;
    while (true) {
        const ElementRole role = access_.role(current);
        if (isOneOf(role, {ElementRole::staticText, ElementRole::textArea, ElementRole::textField,
                           ElementRole::comboBox})) {
            return current;
        }
        const std::vector<ax::Element> children = access_.children(current);
        if (children.empty()) {
            return current;
        }
        ++levels;
        // The number asked for is cut to the budget because the loop below reads no more frames
        // than that. The budget cannot be negative here: the loop checks it before each decrement.
        if (access_.open()) {
            // The frames of as many children as the budget leaves are read next.
            const auto asked = std::min(children.size(), static_cast<std::size_t>(budget));
            access_.api().readAhead(
                std::vector<ax::Element>(children.begin(),
                                         children.begin() + static_cast<std::ptrdiff_t>(asked)),
                ax::ReadAhead::frames);
        }
        std::optional<ax::Element> best;
        double bestArea = std::numeric_limits<double>::infinity();
        for (const ax::Element& child : children) {
            // A level that cannot be read to its end is dropped along with its best child so far,
            // since a smaller match could be among the children not read. With 50 children and 48
            // frames left, the parent is returned.
            if (budget < 1 || !access_.open()) {
                return current;
            }
            const Rect f = access_.frame(child);
            --budget;
            const double area = f.width() * f.height();
            // The smallest area wins, and of equal areas the first child. A child equal to its
            // parent is passed over, as stepping into it would use up levels without getting
            // anywhere.
            if (f.contains(point) && area < bestArea && !(child == current)) {
                best = child;
                bestArea = area;
            }
        }
        if (!best) {
            return current;
        }
        current = *best;
        // Checked after the step, so the eighth level's child is still returned, without its role
        // or children being asked.
        if (levels == descentLevels) {
            return current;
        }
    }
}

// Gives the focused element only when it is a text field or combo box under the pointer. Secure
// text fields are left out.
std::optional<ax::Element> SelectionStrategies::focusedField(Point point,
                                                             const ax::Element& application,
                                                             std::int32_t processID) {
    const auto focused = access_.elementAttribute(application, ax::Attribute::focusedUIElement);
    if (!focused) {
        return std::nullopt;
    }
    const ax::ProcessAnswer owner = access_.api().processID(*focused);
    // The focus must belong to the process asked about; an element owned by another one, or whose
    // owner cannot be read, is refused.
    if (owner.status != ax::Statuses::success || owner.processID != processID) {
        return std::nullopt;
    }
    const ElementRole role = access_.role(*focused);
    const ElementSubrole subrole = access_.subrole(*focused);
    // The frame is asked last, so that a focus of another role costs no request for it.
    if (isOneOf(role, {ElementRole::textField, ElementRole::comboBox}) &&
        subrole != ElementSubrole::secureTextField && access_.frame(*focused).contains(point)) {
        return focused;
    }
    return std::nullopt;
}

// Goes through the candidates in order and returns the first one that yields text. Each is asked
// for its selected text, then for a range to cut from its value, then for a marker range. Bounds
// come after the text, and a selection without them is still returned, with an empty rectangle.
std::optional<CapturedText> SelectionStrategies::selectedText(const ax::Element& application,
                                                              const std::vector<ax::Element>& chain,
                                                              std::int32_t processID) {
    std::vector<ax::Element> candidates = chain;
    const auto focused = access_.elementAttribute(application, ax::Attribute::focusedUIElement);
    if (focused) {
        // The focused element goes first, as the likeliest holder of the selection. Because the
        // cut comes after this, a focus leaves room for only the first nine elements of the chain.
        candidates.insert(candidates.begin(), *focused);
    }
    if (candidates.size() > selectionCandidates) {
        candidates.resize(selectionCandidates);
    }
    // After a drag with the mouse, Writer (7.4) leaves the focus on its document's view, above
    // the paragraph under the pointer: that paragraph holds the selection then.
    const bool focusAbove = focused && access_.role(*focused) != ElementRole::webArea &&
                            std::find(chain.begin(), chain.end(), *focused) != chain.end();
    std::vector<ax::Element> examined;
    for (const ax::Element& candidate : candidates) {
        // The focused element is often in the chain as well; without this check it would be asked
        // twice.
        if (std::find(examined.begin(), examined.end(), candidate) != examined.end()) {
            continue;
        }
        examined.push_back(candidate);
        const ElementRole role = access_.role(candidate);
        // An office document has no text of its own: its selection is held by the focused
        // paragraph or heading, the one with the caret.
        const bool focusedBlock = focused && (candidate == *focused || focusAbove) &&
                                  isOneOf(role, {ElementRole::paragraph, ElementRole::heading});
        if (!focusedBlock &&
            !isOneOf(role, {ElementRole::textArea, ElementRole::textField, ElementRole::comboBox,
                            ElementRole::webArea, ElementRole::page})) {
            continue;
        }
        // The content of a secure text field is never asked for: this test comes before the first
        // request for text.
        if (access_.subrole(candidate) == ElementSubrole::secureTextField) {
            continue;
        }
        if (focusedBlock) {
            if (candidate != *focused) {
                access_.recorder().note("selection asked of the paragraph under the pointer");
            }
            // blockSelection() unites rectangles into this one, so it has to start as the null
            // rectangle. If no block gave bounds it is still null and becomes an empty rectangle
            // before it is recorded.
            Rect rect = Rect::null();
            std::optional<std::u16string> text = blockSelection(candidate, rect);
            if (!text) {
                continue;
            }
            if (rect.isNull()) {
                rect = Rect{};
            }
            CaptureFixture fixture;
            fixture.operation = CaptureFixture::Operation::selection;
            fixture.source = *text;
            // Recorded before the text is moved into the result; the other order would record a
            // string already emptied.
            access_.recorder().recordCandidate("selected text", std::move(fixture), text, rect,
                                               true);
            return access_.recorder().captured(std::move(*text), rect, processID, "selected text",
                                               1);
        }
        std::optional<std::u16string> text;
        const ax::ValueAnswer selected = access_.answer(candidate, ax::Attribute::selectedText);
        if (const auto* string =
                selected.value ? std::get_if<std::u16string>(&*selected.value) : nullptr) {
            text = TextBlockResolver::selectedText(*string, std::nullopt);
        }
        // The range places a selection found, or cuts it from the value where the application
        // gives the range alone. Where the element says it holds no selection, neither is
        // needed: its range would be the caret, one more request for nothing.
        const auto range = text || selected.status != ax::Statuses::noValue
                               ? ElementAccess::cfRange(
                                     access_.attribute(candidate, ax::Attribute::selectedTextRange))
                               : std::nullopt;
        // A range of length 0 is a caret, so the whole value is not read for it.
        if (!text && range && range->length >= 1) {
            if (const auto value = access_.string(candidate, ax::Attribute::value)) {
                text = TextBlockResolver::selectedText(*value, range);
            }
        }
        std::optional<ax::Value> marker;
        // A web area is asked for its marker range even when its text is already known, because
        // the marker can also give the bounds further down.
        if (role == ElementRole::webArea || !text) {
            marker = access_.attribute(candidate, ax::Attribute::selectedTextMarkerRange);
            if (!text && marker) {
                auto answer =
                    access_.parameter(candidate, ax::Attribute::stringForTextMarkerRange, *marker);
                if (answer) {
                    if (const auto* string = std::get_if<std::u16string>(&*answer)) {
                        text = TextBlockResolver::selectedText(*string, std::nullopt);
                    }
                }
            }
        }
        if (!text) {
            continue;
        }
        // Done before the fixture is filled, so the trace holds the joined text and not the
        // printed lines.
        if (role == ElementRole::page) {
            // A selection over several printed lines reads as running text, a word
            // hyphenated at a line end as one word.
            std::vector<std::u16string_view> lines;
            for (const TextRange& line : PageParagraphs::lineRanges(*text)) {
                lines.push_back(
                    std::u16string_view(*text).substr(static_cast<std::size_t>(line.location),
                                                      static_cast<std::size_t>(line.length)));
            }
            text = PageParagraphs::joinedLines(lines);
        }
        Rect rect;
        if (range) {
            if (const auto bounds = access_.rangeBounds(candidate, *range)) {
                rect = *bounds;
            }
        }
        // The marker is asked only when the range gave no usable bounds, which saves a request
        // otherwise.
        if (rect.isEmpty() && marker) {
            if (const auto bounds = ElementAccess::rectangle(access_.parameter(
                    candidate, ax::Attribute::boundsForTextMarkerRange, *marker))) {
                rect = *bounds;
            }
        }
        // The rebuilt text needs bounds to tell which text nodes belong to the selection. When
        // spacedSelection() gives nothing, the text as the application gave it is returned below.
        if (role == ElementRole::webArea && !rect.isEmpty()) {
            if (auto spaced = spacedSelection(*text, candidate, rect)) {
                return access_.recorder().captured(std::move(*spaced), rect, processID,
                                                   "selected text", 1);
            }
        }
        if (role == ElementRole::webArea && rect.isEmpty()) {
            access_.recorder().note("selection spacing unavailable: no selection bounds");
        }
        CaptureFixture fixture;
        fixture.operation = CaptureFixture::Operation::selection;
        fixture.source = *text;
        access_.recorder().recordCandidate("selected text", std::move(fixture), text, rect, true);
        return access_.recorder().captured(std::move(*text), rect, processID, "selected text", 1);
    }
    return std::nullopt;
}

// Collects a selection that may run over several sibling paragraphs and headings, starting from
// block and walking both ways until a sibling does not qualify. The parts are joined by line
// feeds, and the bounds of each are united into bounds. Absent when block itself gives no selected
// range.
std::optional<std::u16string> SelectionStrategies::blockSelection(const ax::Element& block,
                                                                  Rect& bounds) {
    // The selected part of one block; empty when its selection is only a caret, absent when
    // it holds none.
    std::optional<TextRange> range;
    // Besides its result, each call leaves the element's range in the shared variable above and
    // widens bounds. An empty string lets the walk go on past a caret; an absent result ends it.
    const auto piece = [&](const ax::Element& element) -> std::optional<std::u16string> {
        range =
            ElementAccess::cfRange(access_.attribute(element, ax::Attribute::selectedTextRange));
        if (!range) {
            return std::nullopt;
        }
        if (range->length < 1) {
            return std::u16string();
        }
        if (const auto rect = access_.rangeBounds(element, *range)) {
            bounds = bounds.united(*rect);
        }
        std::u16string text = access_.string(element, ax::Attribute::selectedText).value_or(u"");
        // A list item's text opens with its bullet, drawn and not read.
        return range->location == 0 ? std::u16string(ListMarkers::withoutBullet(text)) : text;
    };
    const auto own = piece(block);
    if (!own) {
        return std::nullopt;
    }
    // A deque, since the blocks before are added at the front, which keeps the parts in document
    // order.
    std::deque<std::u16string> pieces{*own};
    // A selection over several blocks ends at the caret, in the focused block. A caret alone
    // past the block's start has the block's text before it unselected: whatever is selected
    // lies after it, and the blocks before are not asked.
    const bool onlyAfter = range && range->length < 1 && range->location > 0;
    std::vector<ax::Element> siblings;
    if (const auto parent = access_.elementAttribute(block, ax::Attribute::parent)) {
        siblings = access_.children(*parent);
    }
    const auto at = std::find(siblings.begin(), siblings.end(), block);
    // When the parent does not list the block among its children, only the block's own part is
    // returned.
    if (at != siblings.end()) {
        int budget = blockBudget;
        const auto selectedBlock =
            [&](const ax::Element& sibling) -> std::optional<std::u16string> {
            // The budget is shared by both directions: 64 siblings in all, with those before the
            // block served first. Running out ends the walk but keeps the parts already found.
            if (--budget < 0 || !access_.open() ||
                !isOneOf(access_.role(sibling), {ElementRole::paragraph, ElementRole::heading})) {
                return std::nullopt;
            }
            return piece(sibling);
        };
        // The iterator is decremented before use, so the walk starts at the sibling just before
        // the block and ends after the first one.
        for (auto it = at; !onlyAfter && it != siblings.begin();) {
            const auto before = selectedBlock(*--it);
            if (!before) {
                break;
            }
            pieces.push_front(*before);
        }
        for (auto it = std::next(at); it != siblings.end(); ++it) {
            const auto after = selectedBlock(*it);
            if (!after) {
                break;
            }
            pieces.push_back(*after);
        }
    }
    std::u16string joined;
    for (const std::u16string& text : pieces) {
        // Blocks that hold only a caret are left out, so they add no blank line. A part from each
        // of two blocks, followed by a caret in the focused third, gives two lines.
        if (text.empty()) {
            continue;
        }
        joined += (joined.empty() ? u"" : u"\n") + text;
    }
    return TextBlockResolver::selectedText(joined, std::nullopt);
}

// Gathers the static text under a web area that meets the selection's bounds, in tree order, and
// lets SelectionSpacing work out the spacing of the selected string from the places of those runs.
// Absent when that gives no result; the caller then keeps the string it had.
std::optional<std::u16string> SelectionStrategies::spacedSelection(const std::u16string& selected,
                                                                   const ax::Element& element,
                                                                   const Rect& bounds) {
    std::vector<InlineTextNode> runs;
    int budget = scanBudget;
    // Tells SelectionSpacing whether the runs are the full set. It turns false when a limit is
    // reached or a text has no frame or no content, and from then on the remaining visits return
    // at once.
    bool complete = true;
    const auto visit = [&](const auto& self, const ax::Element& current, int depth) -> void {
        if (!complete) {
            return;
        }
        if (budget < 1 || depth >= scanDepth || !access_.open()) {
            complete = false;
            return;
        }
        --budget;
        if (access_.subrole(current) == ElementSubrole::secureTextField) {
            return;
        }
        const ElementRole role = access_.role(current);
        const Rect f = access_.frame(current);
        // A frame that misses the selection rules out the whole subtree and saves its requests. An
        // empty frame proves nothing, so such an element is still looked into.
        if (!f.isEmpty() && !f.intersects(bounds)) {
            return;
        }
        if (role == ElementRole::staticText) {
            std::u16string text = access_.textValue(current, true);
            // A text that cannot be placed or read leaves a gap in the runs, so the set is marked
            // incomplete rather than the run being dropped silently.
            if (!f.isEmpty() && !text.empty()) {
                runs.push_back(InlineTextNode{role, std::move(text), f, {}, true});
            } else {
                complete = false;
            }
            return;
        }
        // The text inside fields, menus and toolbars is left out on purpose, so skipping them does
        // not make the set incomplete.
        if (isOneOf(role, {ElementRole::textArea, ElementRole::textField, ElementRole::comboBox,
                           ElementRole::menu, ElementRole::toolbar})) {
            return;
        }
        for (const ax::Element& child : access_.children(current)) {
            self(self, child, depth + 1);
        }
    };
    visit(visit, element, 0);
    // Access may have closed during the last requests, after the check at the top of the visit, so
    // it is checked once more before the runs count as complete.
    complete = complete && access_.open();
    const InlineTextNode root{ElementRole::group, {}, Rect{}, std::move(runs), complete};
    std::optional<std::u16string> result = SelectionSpacing::text(selected, root, bounds);
    CaptureFixture fixture;
    fixture.operation = CaptureFixture::Operation::selection;
    fixture.root = root;
    fixture.source = selected;
    fixture.bounds = bounds;
    // Recorded whether or not there is a result, so a trace also shows the runs that led to none.
    access_.recorder().recordCandidate("selected text spacing", std::move(fixture), result, bounds,
                                       result.has_value());
    if (result && *result != selected) {
        access_.recorder().note("selection spacing restored from text-node geometry");
    }
    return result;
}

std::optional<CapturedText>
SelectionStrategies::positionedParagraph(const ax::Element& element, const std::u16string& value,
                                         Point point, std::int32_t processID,
                                         const std::optional<Rect>& anchorBounds) {
    // Nothing is asked of the element for an empty value. Otherwise the character under the point
    // is located first, and the paragraph around it is cut from the value.
    if (value.empty()) {
        return std::nullopt;
    }
    const auto position = access_.characterRange(element, point);
    if (!position) {
        return std::nullopt;
    }
    // The range found in the normalized text is used below as offsets into value and to ask the
    // element for bounds, so it relies on normalization keeping every position.
    const auto paragraph = TextBlockResolver::paragraph(
        AccessibilityText::normalizeNullCells(value), position->location);
    if (!paragraph) {
        return std::nullopt;
    }
    // Handed to placedParagraph(), which calls it once the bounds and the verdict are known. It
    // refers to local variables here, so it must not outlive this call.
    const auto record = [&](const Rect& pbounds, const std::optional<Rect>& container,
                            bool localized) {
        // The excerpt costs a pass over the whole value: made only for a trace.
        if (!access_.recorder().tracing()) {
            return;
        }
        const auto length = static_cast<std::int64_t>(value.size());
        // The margin is added on both sides of the paragraph and cut at the ends of the value, so
        // a paragraph near the start simply gets a shorter excerpt.
        const std::int64_t from =
            std::max<std::int64_t>(paragraph->range.location - CaptureLimits::excerptMargin, 0);
        const std::int64_t to =
            std::min<std::int64_t>(paragraph->range.end() + CaptureLimits::excerptMargin, length);
        // The excerpt is widened to whole characters.
        const std::vector<std::size_t> boundaries = Graphemes::boundaries(value);
        // The start moves back to the last boundary at or before from, and the end forward to the
        // first one at or after to. With boundaries 0, 1, 3 and 4, a from of 2 gives 1 and a to of
        // 2 gives 3.
        const auto startIt =
            std::upper_bound(boundaries.begin(), boundaries.end(), static_cast<std::size_t>(from));
        const std::size_t start = *std::prev(startIt);
        const auto endIt =
            std::lower_bound(boundaries.begin(), boundaries.end(), static_cast<std::size_t>(to));
        const std::size_t end = endIt == boundaries.end() ? value.size() : *endIt;
        CaptureFixture fixture;
        fixture.operation = CaptureFixture::Operation::paragraph;
        fixture.source = value.substr(start, end - start);
        // The index is counted from the excerpt's start, not the value's: position 500 in an
        // excerpt that starts at 380 becomes 120.
        fixture.index = position->location - static_cast<std::int64_t>(start);
        fixture.point = point;
        fixture.bounds = pbounds;
        fixture.containerBounds = container;
        fixture.anchorBounds = anchorBounds;
        access_.recorder().recordCandidate("paragraph", std::move(fixture), paragraph->text,
                                           pbounds, localized);
    };
    return placedParagraph(element, *paragraph, point, processID, anchorBounds, record);
}

// Accepts a paragraph only when isLocalizedRange() finds that its bounds fit the point and, for a
// label, the anchor and the element's frame. A rejected paragraph gives nothing, and a note says
// why.
std::optional<CapturedText> SelectionStrategies::placedParagraph(
    const ax::Element& element, const TextBlock& paragraph, Point point, std::int32_t processID,
    const std::optional<Rect>& anchorBounds, const PlacementRecord& record) {
    // The element's frame stands in for bounds it does not give, and bounds a label's
    // paragraph: asked only then.
    const std::optional<Rect> ranged = access_.rangeBounds(element, paragraph.range);
    // The frame is present whenever the range gave no bounds, which is what makes reading it in
    // the next statement valid.
    const std::optional<Rect> f =
        !ranged || anchorBounds ? std::optional<Rect>(access_.frame(element)) : std::nullopt;
    const Rect pbounds = ranged ? *ranged : *f;
    // The frame serves as a container only together with an anchor. Without one it may have been
    // read merely to replace missing bounds, and is not passed on as a limit.
    const std::optional<Rect> container = anchorBounds ? f : std::nullopt;
    const bool localized =
        TextBlockResolver::isLocalizedRange(pbounds, point, container, anchorBounds);
    // Called before the verdict is acted on, so rejected paragraphs are recorded too. The callback
    // may be empty.
    if (record) {
        record(pbounds, container, localized);
    }
    if (localized) {
        return access_.recorder().captured(paragraph.text, pbounds, processID, "paragraph", 1);
    }
    // Bounds that hold the pointer and still fail are noted as spanning the field; the others lie
    // away from the pointer.
    access_.recorder().note(pbounds.contains(point) ? "rejected paragraph spanning field"
                                                    : "rejected range outside pointer");
    return std::nullopt;
}

} // namespace skerra
