// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/HeadingSectionGatherer.h"

#include "CaptureLimits.h"
#include "ElementRoleSets.h"
#include "skerra/core/AccessibilityText.h"
#include "skerra/core/CharacterClasses.h"
#include "skerra/core/ContextBlocks.h"
#include "skerra/core/HeadingSections.h"
#include "skerra/core/InlineParagraph.h"
#include "skerra/core/IntegerConversion.h"
#include "skerra/core/TextBlockResolver.h"

#include <algorithm>

namespace skerra {

namespace {

// Shared by the whole walk: each element visited and each static text taken into a line costs one.
constexpr int walkBudget = 160;
constexpr int walkDepth = 12;
// Counts the start element too, so the climb may take 15 steps to a parent; the next one gives up.
constexpr std::size_t climbLimit = 16;
// How many siblings are examined on either side of the child on the path.
constexpr std::size_t siblingWindow = 16;
constexpr std::size_t linePieces = 16;

// Accepts numbers from 1 to 6 and drops any fraction: 2.7 gives 2, while 6.5 is out of range and
// gives nothing.
std::optional<std::int64_t> levelFrom(const std::optional<ax::Value>& value) {
    if (!value) {
        return std::nullopt;
    }
    if (const double* number = std::get_if<double>(&*value)) {
        if (*number >= 1 && *number <= 6) {
            return static_cast<std::int64_t>(*number);
        }
    }
    return std::nullopt;
}

// Collects the childless nodes that have text, in reading order. The pointers refer into the tree,
// which must outlive the list.
void leaves(const InlineTextNode& node, std::vector<const InlineTextNode*>& out) {
    if (node.children.empty()) {
        if (!node.text.empty()) {
            out.push_back(&node);
        }
        return;
    }
    for (const InlineTextNode& child : node.children) {
        leaves(child, out);
    }
}

} // namespace

// The state of one headingSection() call, passed by reference through the climb and the walk. The
// ancestors are filled by root() and later lead visitChildren() back down to the start element.
struct HeadingSectionGatherer::Walk {
    Point point;
    bool enclosing = false;
    std::optional<std::int64_t> paragraphCount; // stack mode when present
    std::vector<ax::Element> ancestors;
    std::vector<ContextBlockInput> inputs;
    std::vector<SectionBlock> blocks;
    int budget = walkBudget;
    // False when something was lost or the walk ended early, so the resolver knows that the blocks
    // may not be everything.
    bool complete = true;
    // Set as soon as the blocks gathered so far settle the passage; the rest of the tree is then
    // left unread.
    bool found = false;
    // Set when the walk had to give up. Unlike a merely incomplete walk, a stopped one yields no
    // passage.
    bool stopped = false;
    bool inferLayout = false;

    void stop() {
        complete = false;
        stopped = true;
    }
};

// Empty means "not a heading", while 0 means a heading whose level is not known. Callers test for
// presence, so a level of 0 still counts as a heading. The sources are tried in order: the level
// attribute, the value of a heading role, then for static text the attributes of its first
// character.
std::optional<std::int64_t> HeadingSectionGatherer::headingLevel(const ax::Element& element) {
    if (const auto level = levelFrom(access_.attribute(element, ax::Attribute::headingLevel))) {
        return level;
    }
    const ElementRole role = access_.role(element);
    if (role == ElementRole::heading) {
        const auto value = access_.attribute(element, ax::Attribute::value);
        if (value) {
            if (const double* number = std::get_if<double>(&*value)) {
                // A level the application states but no integer holds is no level.
                return IntegerConversion::truncated<std::int64_t>(*number).value_or(0);
            }
        }
        return 0;
    }
    if (role != ElementRole::staticText) {
        return std::nullopt;
    }
    // Only the first character is asked for; its attributes stand for the whole element.
    const auto answer = access_.parameter(element, ax::Attribute::attributedStringForRange,
                                          ax::Value{TextRange{0, 1}});
    const auto* attributed = answer ? std::get_if<ax::AttributedString>(&*answer) : nullptr;
    if (attributed == nullptr || attributed->string.empty()) {
        return std::nullopt;
    }
    const auto* attributes = attributed->attributesAt(0);
    if (attributes == nullptr) {
        return std::nullopt;
    }
    if (access_.recorder().tracing()) {
        std::vector<std::string> keys;
        for (const auto& [name, _] : *attributes) {
            keys.push_back(name);
        }
        access_.recorder().recordAttributedKeys(element, std::move(keys));
    }
    // A key that is present but has no number from 1 to 6 does not end the search; the next key is
    // tried, and after these the paragraph styles.
    for (const char* name :
         {ax::AttributedString::headingLevelKey, "AXTextHeadingLevel", "NSHeadingLevel"}) {
        const auto it = attributes->find(name);
        if (it != attributes->end()) {
            if (const double* number = std::get_if<double>(&it->second);
                number != nullptr && *number >= 1 && *number <= 6) {
                return static_cast<std::int64_t>(*number);
            }
        }
    }
    for (const auto& [name, value] : *attributes) {
        if (const auto* style = std::get_if<ax::ParagraphStyle>(&value);
            style != nullptr && style->headerLevel >= 1 && style->headerLevel <= 6) {
            return style->headerLevel;
        }
    }
    return std::nullopt;
}

// Climbs from the start element to the container that the walk will read, noting each ancestor on
// the way. A web area or text area ends the climb. When a section is wanted, a page region or a
// clearly taller group may end it sooner.
std::optional<ax::Element> HeadingSectionGatherer::root(Walk& walk, const ax::Element& start) {
    const bool sectionMode = !walk.paragraphCount;
    const double startHeight = access_.frame(start).height();
    ax::Element current = start;
    walk.ancestors = {start};
    while (true) {
        const ElementRole role = access_.role(current);
        if (isOneOf(role, {ElementRole::webArea, ElementRole::textArea})) {
            return current;
        }
        // A region of the page (main content, sidebar, footer) that holds the section's
        // text bounds it like a tall group: the last section of the main content does not
        // run on into the sidebar. A region holding only the heading (a banner) does not.
        const bool region = role == ElementRole::landmark;
        // The start element itself cannot be the bound, and a paragraph stack skips this test. For
        // a start 20 high, a group must be more than 36 high to be considered.
        if (sectionMode && walk.ancestors.size() > 1 &&
            (region ||
             (role == ElementRole::group && access_.frame(current).height() > 1.8 * startHeight))) {
            const std::vector<ax::Element> children = access_.children(current);
            // Finds the child through which the climb came, so that what stands before and after
            // it can be judged.
            const auto onPath = std::find_if(children.begin(), children.end(), [&](const auto& c) {
                return std::find(walk.ancestors.begin(), walk.ancestors.end(), c) !=
                       walk.ancestors.end();
            });
            if (onPath != children.end()) {
                const auto i = static_cast<std::size_t>(onPath - children.begin());
                // Avoids unsigned underflow: child 20 gives a start of 4, child 5 gives 0.
                const std::size_t from = i > siblingWindow ? i - siblingWindow : 0;
                // Looks at up to 16 following siblings for a role that usually carries text; the
                // text itself is not read.
                const auto textAfter = [&] {
                    for (std::size_t k = i + 1; k < children.size() && k <= i + siblingWindow;
                         ++k) {
                        if (isOneOf(access_.role(children[k]),
                                    {ElementRole::paragraph, ElementRole::group,
                                     ElementRole::staticText})) {
                            return true;
                        }
                    }
                    return false;
                };
                // A heading before the pointed child, or (in a region) the pointed child itself.
                const auto headedWithin = [&](std::size_t to) {
                    for (std::size_t k = from; k < to; ++k) {
                        if (headingLevel(children[k])) {
                            return true;
                        }
                    }
                    return false;
                };
                bool bounded = false;
                if (region) {
                    // Its heading is here, and some text of the section besides the heading.
                    const bool pointedAtText = walk.enclosing && !headingLevel(children[i]);
                    // For an enclosing section, the heading may be the pointed child or stand
                    // before it, and the text may be the pointed child or come after it. Otherwise
                    // the start is taken as the heading, and only text after it is required.
                    bounded =
                        (!walk.enclosing || headedWithin(i + 1)) && (pointedAtText || textAfter());
                } else if (!walk.enclosing) {
                    bounded = textAfter();
                } else {
                    // In an ordinary group the heading has to stand before the pointed child, so
                    // the child itself is excluded.
                    bounded = headedWithin(i);
                }
                if (bounded) {
                    access_.recorder().note(region ? "section limited to its page region"
                                                   : "section limited to containing text group");
                    return current;
                }
            }
        }
        const auto parent = access_.elementAttribute(current, ax::Attribute::parent);
        // Running out of parents before a web area or text area means there is no root, and the
        // whole attempt yields nothing.
        if (!parent) {
            return std::nullopt;
        }
        walk.ancestors.push_back(*parent);
        if (walk.ancestors.size() > climbLimit) {
            return std::nullopt;
        }
        current = *parent;
    }
}

// Turns one input into blocks and tries at once to resolve the passage, so that the walk can end
// as soon as enough has been read. An input that gives no block list stops the walk, since a
// passage built around the gap could be wrong.
void HeadingSectionGatherer::add(Walk& walk, ContextBlockInput input) {
    // Kept before the conversion, so the recorded fixture also holds an input that failed.
    walk.inputs.push_back(input);
    const auto blocks = ContextBlocks::blocks(input);
    if (!blocks) {
        walk.stop();
        return;
    }
    walk.blocks.insert(walk.blocks.end(), blocks->begin(), blocks->end());
    // The blocks are passed as incomplete because more may follow: a passage that merely runs to
    // the last block so far must not be taken as finished.
    const auto resolved =
        walk.paragraphCount
            ? HeadingSections::stack(walk.blocks, walk.point, *walk.paragraphCount, false)
            : HeadingSections::section(walk.blocks, walk.point, walk.enclosing, false,
                                       walk.inferLayout);
    if (resolved) {
        walk.found = true;
    }
}

bool HeadingSectionGatherer::isPlainStaticText(const ax::Element& element) {
    return access_.role(element) == ElementRole::staticText && !headingLevel(element);
}

InlineTextNode HeadingSectionGatherer::piece(const ax::Element& element) {
    std::u16string text = access_.textValue(element, true);
    return InlineTextNode{
        ElementRole::staticText, std::move(text), access_.frame(element), {}, true};
}

// Adds a text area as one field with a rectangle for each paragraph. An area with child elements,
// without a string value or with text that cannot be split stops the walk.
void HeadingSectionGatherer::textAreaInput(Walk& walk, const ax::Element& element) {
    const auto unreadable = [&] {
        access_.recorder().note("context stopped at unreadable text area");
        walk.stop();
    };
    if (!access_.children(element).empty()) {
        unreadable();
        return;
    }
    const auto value = access_.string(element, ax::Attribute::value);
    if (!value) {
        unreadable();
        return;
    }
    const auto paragraphs = TextBlockResolver::paragraphs(
        AccessibilityText::normalizeNullCells(*value), std::nullopt, 64);
    if (!paragraphs) {
        unreadable();
        return;
    }
    const Rect frame = access_.frame(element);
    std::vector<Rect> bounds;
    for (const TextBlock& paragraph : *paragraphs) {
        if (!access_.open()) {
            walk.stop();
            return;
        }
        // Pushes one rectangle per paragraph, so the list stays parallel to the paragraphs. One
        // that cannot be located gets the frame of the whole area.
        bounds.push_back(
            ElementAccess::rectangle(access_.parameter(element, ax::Attribute::boundsForRange,
                                                       ax::Value{paragraph.range}))
                .value_or(frame));
    }
    // With several paragraphs, exactly one rectangle must hold the point. If three paragraphs all
    // fell back to the frame, the count is 3 and the walk stops instead of picking one.
    if (frame.contains(walk.point) && paragraphs->size() >= 2) {
        const auto holding = std::count_if(bounds.begin(), bounds.end(),
                                           [&](const Rect& r) { return r.contains(walk.point); });
        if (holding != 1) {
            access_.recorder().note("text-area context needs localized paragraph bounds");
            walk.stop();
            return;
        }
    }
    add(walk, ContextBlockInput::field(*value, frame, std::move(bounds)));
}

// Reads the tree in document order. Headings, static texts and short paragraphs become blocks;
// anything else is entered through visitChildren(), which calls back here one level deeper.
void HeadingSectionGatherer::visit(Walk& walk, const ax::Element& element, int depth) {
    if (walk.found || walk.stopped) {
        return;
    }
    // Reaching a limit stops the entire walk, not just this branch, since skipping a branch would
    // leave a hole in the text.
    if (walk.budget < 1 || depth >= walkDepth || !access_.open()) {
        walk.stop();
        return;
    }
    --walk.budget;
    const ElementRole role = access_.role(element);
    const ElementSubrole subrole = access_.subrole(element);
    // Controls and secure fields are passed over with everything inside them, and the walk still
    // counts as complete.
    if (subrole == ElementSubrole::secureTextField ||
        isOneOf(role, {ElementRole::button, ElementRole::textField, ElementRole::comboBox,
                       ElementRole::menu, ElementRole::toolbar})) {
        return;
    }
    if (role == ElementRole::textArea) {
        textAreaInput(walk, element);
        return;
    }
    const auto level = headingLevel(element);
    const Rect frame = access_.frame(element);
    if (level) {
        // A separate allowance for the heading's inline tree; it is not charged to the walk.
        int budget = 32;
        const InlineTextNode tree = access_.inlineTree(element, 0, budget);
        std::u16string text =
            InlineParagraph::text(tree, std::nullopt)
                .value_or(role == ElementRole::staticText ? access_.textValue(element, true)
                                                          : std::u16string());
        // A heading without readable text is skipped and the walk goes on, but it can no longer
        // count as complete.
        if (text.empty()) {
            walk.complete = false;
            return;
        }
        add(walk, ContextBlockInput::block(SectionBlock{std::move(text), level, frame, std::nullopt,
                                                        std::nullopt, std::nullopt}));
        return;
    }
    if (role == ElementRole::staticText) {
        // Gecko gives a list item one text, its bullet first: a bullet is not a word.
        std::u16string text = access_.textValue(element, true);
        text.erase(0, CharacterClasses::listMarkerLength(text));
        add(walk, ContextBlockInput::block(SectionBlock{std::move(text), std::nullopt, frame, frame,
                                                        frame.height(), true}));
        return;
    }
    // Only low elements are tried as a single inline paragraph. If that gives no text, the element
    // is entered like any container.
    if (isOneOf(role, {ElementRole::paragraph, ElementRole::group}) &&
        frame.height() <= CaptureLimits::inlineHeightLimit) {
        int budget = 48;
        const InlineTextNode tree = access_.inlineTree(element, 0, budget);
        if (auto text = InlineParagraph::text(tree, std::nullopt)) {
            std::vector<const InlineTextNode*> pieces;
            leaves(tree, pieces);
            // The smallest positive height among the pieces is used, so heights of 18, 14 and 0
            // give 14; it stays empty when no piece has a height.
            std::optional<double> textHeight;
            for (const InlineTextNode* leaf : pieces) {
                const double height = leaf->bounds.height();
                if (height > 0 && (!textHeight || height < *textHeight)) {
                    textHeight = height;
                }
            }
            // Known only when all the text is in one piece; with several pieces no single
            // rectangle describes it.
            std::optional<Rect> textBounds;
            bool singleRun = false;
            if (pieces.size() == 1) {
                textBounds = pieces.front()->bounds;
                singleRun = true;
            }
            add(walk, ContextBlockInput::block(SectionBlock{std::move(*text), std::nullopt, frame,
                                                            textBounds, textHeight, singleRun}));
            return;
        }
    }
    visitChildren(walk, element, depth);
}

// Visits the children from a suitable starting point instead of from the first. Where none of them
// lies on the path to the start element, all are read.
void HeadingSectionGatherer::visitChildren(Walk& walk, const ax::Element& element, int depth) {
    const std::vector<ax::Element> children = access_.children(element);
    const auto onPath = std::find_if(children.begin(), children.end(), [&](const auto& c) {
        return std::find(walk.ancestors.begin(), walk.ancestors.end(), c) != walk.ancestors.end();
    });
    std::size_t start = 0;
    if (onPath != children.end()) {
        const auto p = static_cast<std::size_t>(onPath - children.begin());
        // The enclosing heading may stand before a low pointed child, so reading begins up to 16
        // siblings earlier. A taller child is entered directly.
        if (walk.enclosing &&
            access_.frame(children[p]).height() <= CaptureLimits::inlineHeightLimit) {
            start = p > siblingWindow ? p - siblingWindow : 0;
        } else {
            start = p;
            // The pointed text may be in the middle of a line made of several texts. This moves
            // back over touching neighbours, at most 16 of them, so that the line is read from its
            // beginning.
            if (isPlainStaticText(children[p])) {
                InlineTextNode leftmost = piece(children[p]);
                while (start >= 1 && p - start <= siblingWindow - 1 && access_.open() &&
                       isPlainStaticText(children[start - 1])) {
                    InlineTextNode left = piece(children[start - 1]);
                    if (!InlineParagraph::adjacent(left, leftmost)) {
                        break;
                    }
                    leftmost = std::move(left);
                    --start;
                }
            }
        }
    }
    std::size_t i = start;
    while (i < children.size() && !walk.found && !walk.stopped) {
        if (walk.budget < 1 || !access_.open()) {
            walk.stop();
            return;
        }
        if (!isPlainStaticText(children[i])) {
            visit(walk, children[i], depth + 1);
            ++i;
            continue;
        }
        // A run of touching static texts on one line becomes one line input.
        std::vector<InlineTextNode> pieces;
        while (i < children.size()) {
            if (!pieces.empty() && !isPlainStaticText(children[i])) {
                break;
            }
            if (walk.budget < 1 || !access_.open()) {
                walk.stop();
                return;
            }
            InlineTextNode next = piece(children[i]);
            // The piece that does not touch is not consumed: `i` stays on it and no budget is
            // charged, so the outer loop reads it again as the start of the next line.
            if (!pieces.empty() && !InlineParagraph::adjacent(pieces.back(), next)) {
                break;
            }
            // A 17th touching piece stops the walk, because a line cut off here would pass for a
            // whole one.
            if (pieces.size() == linePieces) {
                walk.stop();
                return;
            }
            --walk.budget;
            pieces.push_back(std::move(next));
            ++i;
        }
        add(walk, ContextBlockInput::line(
                      InlineTextNode{ElementRole::group, {}, Rect{}, std::move(pieces), true}));
    }
}

// Finds the root, gathers blocks below it and resolves them into a passage: a stack when a
// paragraph count is given, a section otherwise. The attempt is recorded even when it finds
// nothing, except when there was no root.
std::optional<CapturedText>
HeadingSectionGatherer::headingSection(const ax::Element& start, Point point,
                                       std::int32_t processID, bool enclosing,
                                       std::optional<std::int64_t> paragraphCount) {
    Walk walk;
    walk.point = point;
    walk.enclosing = enclosing;
    walk.paragraphCount = paragraphCount;
    const auto rootElement = root(walk, start);
    if (!rootElement) {
        return std::nullopt;
    }
    // Must be set before the walk, because add() already resolves with it.
    walk.inferLayout = access_.role(*rootElement) == ElementRole::textArea;
    visit(walk, *rootElement, 0);
    // The walk ended early on purpose, so the rest was not read. The final resolve then runs on
    // the same terms as the one in add() that succeeded.
    if (walk.found) {
        walk.complete = false;
    }
    std::optional<ReadingSection> passage;
    if (!walk.stopped) {
        if (paragraphCount) {
            passage = HeadingSections::stack(walk.blocks, point, *paragraphCount, walk.complete);
        } else {
            passage = HeadingSections::section(walk.blocks, point, enclosing, walk.complete,
                                               walk.inferLayout);
            if (passage && walk.inferLayout) {
                access_.recorder().note("section uses text-layout heading levels");
            }
        }
    }
    const std::string method = paragraphCount ? "paragraph stack" : "heading section";
    CaptureFixture fixture;
    fixture.operation = paragraphCount ? CaptureFixture::Operation::paragraphStack
                                       : CaptureFixture::Operation::section;
    fixture.point = point;
    fixture.complete = walk.complete;
    fixture.enclosing = enclosing;
    fixture.inferLayout = walk.inferLayout;
    fixture.blockCount = paragraphCount;
    fixture.contextInputs = walk.inputs;
    // The text is copied into the record here, before it is moved into the result below.
    access_.recorder().recordCandidate(method, std::move(fixture),
                                       passage ? std::optional<std::u16string>(passage->text)
                                               : std::nullopt,
                                       passage ? passage->bounds : Rect{}, passage.has_value());
    if (!passage) {
        return std::nullopt;
    }
    return access_.recorder().captured(std::move(passage->text), passage->bounds, processID, method,
                                       passage->blockCount);
}

} // namespace skerra
