// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiTextWindows.h"

#include "ApplicationShapes.h"
#include "AtspiAnswers.h"
#include "AtspiWrittenText.h"

#include <algorithm>

namespace skerra::atspi::TextWindows {

namespace {

namespace Statuses = ax::Statuses;

// Answers questions about a text area too long to read whole in each capture by reading only a
// window around the offset of interest. learn remembers which objects are long, readsInWindows
// consults that, open places the window and readTo extends it forward; the length and string
// answers use it and otherwise take the whole text. Once open, a window stays on the node and
// later reads build on it. Callers must open it before readTo, and offsets count toolkit
// characters while indices count UTF-16 units.
bool windowable(AtspiNode& node) {
    if (node.kind != AtspiNode::Kind::object) {
        return false;
    }
    const ToolkitProfile& profile = *node.app.profile;
    // The offset at a point is asked at a screen point before the text is read, except where
    // the character boxes are searched for it: those are placed in a window like every box.
    if (node.app.windowRelative && !profile.text.offsetAtPointFromCharacterBoxes) {
        return false;
    }
    // Long texts are remembered by bus name and path, so a path has to keep naming the same
    // object. The window also relies on offsets that count code points through the whole text.
    if (!profile.tree.stablePaths || profile.text.units != OffsetUnits::codePoints ||
        profile.text.offsetsRelativeToTextBlock || profile.text.embeddedObjectRuns) {
        return false;
    }
    // The role is looked at last, after the tests that need only the profile.
    return NodeReads::elementRole(node) == ElementRole::textArea &&
           !ApplicationShapes::isTerminalScreen(node) &&
           !ApplicationShapes::isWordProcessorParagraph(node) &&
           !ApplicationShapes::isPrintedPage(node);
}

} // namespace

// Counts toolkit characters, not UTF-16 units. The answer is kept on the node, a failure too, so
// open and readTo measure against the same count and ask for it once.
Read<std::int64_t> characterCount(AtspiNode& node) {
    if (!node.characterCount) {
        const TextPtr textInterface(
            node.session->calls().accessible_get_text_iface(node.object.get()));
        ErrorSlot error;
        const int count =
            textInterface
                ? node.session->calls().text_get_character_count(textInterface.get(), error.out())
                : -1;
        node.characterCount = error || count < 0
                                  ? Read<std::int64_t>{Statuses::cannotComplete, std::nullopt}
                                  : Read<std::int64_t>{Statuses::success, count};
    }
    return *node.characterCount;
}

namespace {

// The toolkit's text in [start, end), asked only for offsets inside the text.
std::optional<std::string> textBetween(AtspiNode& node, std::int64_t start, std::int64_t end) {
    const TextPtr textInterface(node.session->calls().accessible_get_text_iface(node.object.get()));
    if (!textInterface) {
        return std::nullopt;
    }
    ErrorSlot error;
    auto utf8 = takeString(node.session->calls().text_get_text(
        textInterface.get(), static_cast<gint>(start), static_cast<gint>(end), error.out()));
    if (error) {
        return std::nullopt;
    }
    // A null string without an error is an empty text; only a failure gives no value.
    return utf8.value_or("");
}

} // namespace

// An open window settles it. Otherwise the object must be remembered as long and its text not yet
// read whole, since a text already in hand needs no window.
bool readsInWindows(AtspiNode& node) {
    if (node.window) {
        return true;
    }
    return !node.text && node.kind == AtspiNode::Kind::object &&
           node.session->isLongText(objectKey(node.object.get())) && windowable(node);
}

// Says only that the element could be read in windows, not that it is long; isWindowedOffset adds
// the evidence for that.
bool mayBeLong(AtspiNode& node) {
    // Only a role read in this capture: a text area's, with its multi-line state kept with it.
    return !node.text && node.kind == AtspiNode::Kind::object && node.role && windowable(node);
}

// Changes what is remembered for the object, not this node: a window already open on it stays in
// use.
void forgetLong(AtspiNode& node) {
    node.session->rememberLongText(objectKey(node.object.get()), false);
}

void learn(AtspiNode& node, const ToolkitText& whole) {
    if (node.kind != AtspiNode::Kind::object || !node.app.profile->tree.stablePaths) {
        return;
    }
    const std::string key = objectKey(node.object.get());
    const bool isLong = static_cast<std::int64_t>(whole.text().size()) > longTextLength;
    // Writes only on a change. Marking a text as long requires that it can be read in windows;
    // dropping the mark does not, so an object that no longer qualifies can still lose it.
    if (isLong != node.session->isLongText(key) && (!isLong || windowable(node))) {
        node.session->rememberLongText(key, isLong);
    }
}

// An existing window is kept wherever it lies, so the offset matters only for the first call on a
// node.
bool open(AtspiNode& node, std::int64_t offset) {
    if (node.window) {
        return true;
    }
    const Read<std::int64_t> count = characterCount(node);
    if (!count.value) {
        return false;
    }
    // With a reach of 1000 and 5000 characters, offset 300 reads [0, 1300), and offset 9000 gives
    // an empty window at 5000. Using start as the lower limit of end keeps the clamp's limits in
    // order.
    const std::int64_t start = std::clamp<std::int64_t>(offset - windowReach, 0, *count.value);
    const std::int64_t end = std::clamp<std::int64_t>(offset + windowReach, start, *count.value);
    auto utf8 = textBetween(node, start, end);
    if (!utf8) {
        return false;
    }
    node.window.emplace(start, std::move(*utf8), node.app.profile->text.units, end >= *count.value);
    node.session->note("long text read in a window around the point");
    return true;
}

// Grows the window at its end only. True means the index is covered or the text has ended, so an
// index past the end of the text succeeds as well.
bool readTo(AtspiNode& node, std::int64_t index) {
    const Read<std::int64_t> count = characterCount(node);
    if (!node.window || !count.value) {
        return false;
    }
    ToolkitTextWindow& window = *node.window;
    // A toolkit character is at least one UTF-16 code unit: reading as many characters as
    // code units are missing reaches the index.
    if (index > window.endIndex() && !window.atEnd()) {
        const std::int64_t start = window.endOffset();
        // Reads at least a full reach, which spares a request for each small step: with 100 units
        // missing and a reach of 1000, it asks for 1000 characters, or for what is left.
        const std::int64_t end =
            std::min(*count.value, start + std::max(index - window.endIndex(), windowReach));
        // With nothing left to read no request is made; the empty piece still lets append mark the
        // window as complete.
        auto utf8 = start < end ? textBetween(node, start, end) : std::optional<std::string>("");
        if (!utf8) {
            return false;
        }
        window.append(*utf8, end >= *count.value);
    }
    return true;
}

// An offset beyond the long-text length proves the text is long even before it was learnt. Offset
// 0 is not treated as windowed.
bool isWindowedOffset(AtspiNode& node, std::int64_t offset) {
    return offset > 0 && (readsInWindows(node) || (mayBeLong(node) && offset > longTextLength));
}

// Does not extend the window: an offset outside it, or at its very end where no character follows,
// has no index.
Read<std::int64_t> indexAt(AtspiNode& node, std::int64_t offset) {
    if (!open(node, offset)) {
        return {Statuses::cannotComplete, std::nullopt};
    }
    const auto index = node.window->toIndex(offset);
    if (!index || *index >= node.window->endIndex()) {
        return {Statuses::noValue, std::nullopt};
    }
    return {Statuses::success, *index};
}

ax::ValueAnswer numberOfCharacters(AtspiNode& node) {
    const std::optional<ElementRole> role = NodeReads::elementRole(node);
    if (!isField(role) && role != ElementRole::staticText) {
        return unsupported();
    }
    if (isPassword(node)) {
        return {Statuses::noValue, std::nullopt};
    }
    if (!NodeReads::hasText(node)) {
        return unsupported();
    }
    if (readsInWindows(node)) {
        const Read<std::int64_t> count = characterCount(node);
        if (!count.value) {
            return {count.status, std::nullopt};
        }
        // A text is marked above longTextLength but dropped only at half of it or less, so one
        // that hovers around the limit does not switch back and forth. An open window keeps the
        // windowed answer at any length.
        if (node.window || *count.value > longTextLength / 2) {
            return {Statuses::success, ax::Value{static_cast<double>(*count.value)}};
        }
        // No longer long: read whole again.
        forgetLong(node);
    }
    // A web field's links count with their words, as its value gives them.
    if (const EmbeddedObjectText* written = writtenText(node)) {
        return {Statuses::success, ax::Value{static_cast<double>(written->text().size())}};
    }
    const auto content = NodeReads::text(node);
    if (!content.value) {
        return {content.status, std::nullopt};
    }
    return {Statuses::success, ax::Value{static_cast<double>(content.value->text().size())}};
}

ax::ValueAnswer stringForRange(AtspiNode& node, TextRange range) {
    if (range.location < 0 || range.length < 0) {
        return {Statuses::illegalArgument, std::nullopt};
    }
    // `start` is the index of the first unit of `text`. For a window that starts at 1000, a range
    // at 1200 is cut from 200.
    const auto cut = [&](const std::u16string& text, std::int64_t start) -> ax::ValueAnswer {
        const std::int64_t from = range.location - start;
        // The range begins before the window, which holds nothing of that part.
        if (from < 0) {
            return {Statuses::noValue, std::nullopt};
        }
        // Keeps substr from throwing. A start exactly at the end gives an empty string, and a
        // length that runs past the end is shortened by substr.
        if (from > static_cast<std::int64_t>(text.size())) {
            return {Statuses::illegalArgument, std::nullopt};
        }
        return {Statuses::success, ax::Value{text.substr(static_cast<std::size_t>(from),
                                                         static_cast<std::size_t>(range.length))}};
    };
    if (readsInWindows(node)) {
        // Without a window yet, the range's start stands for the offset it is read around.
        if (!open(node, range.location) || !readTo(node, range.end())) {
            return {Statuses::cannotComplete, std::nullopt};
        }
        // Only after both steps does the window reach the range's end, or the end of the text.
        return cut(node.window->text(), node.window->startIndex());
    }
    if (!NodeReads::hasText(node)) {
        return {Statuses::parameterizedAttributeUnsupported, std::nullopt};
    }
    // The range counts the written text here, the same string that numberOfCharacters measures.
    if (const EmbeddedObjectText* written = writtenText(node)) {
        return cut(written->text(), 0);
    }
    const auto content = NodeReads::text(node);
    if (!content.value) {
        return {content.status, std::nullopt};
    }
    return cut(content.value->text(), 0);
}

} // namespace skerra::atspi::TextWindows
