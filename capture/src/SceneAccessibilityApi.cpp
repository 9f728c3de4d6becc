// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/ax/SceneAccessibilityApi.h"

#include <cmath>
#include <thread>

namespace skerra::ax {

namespace {

// Answers accessibility requests from a scene of nodes held in memory. An element's identity is
// the index of its node plus one, so identity 1 is the system-wide element at index 0, and node()
// turns an element back into its node. Queries and writes resolve the node first, then pass
// through wait() or answerStatus(), which count the request, sleep for its delay and apply
// timeouts and failures, and only then touch the node's attributes, settable set or text layout.
// The mutex covers the request count, the timeouts, the trust flag and attribute writes; it is
// released before a sleep.
const std::u16string* stringValue(const SceneNode& node, Attribute attribute) {
    const auto it = node.attributes.find(attribute);
    if (it == node.attributes.end() || !it->second) {
        return nullptr;
    }
    return std::get_if<std::u16string>(&*it->second);
}

// The visual lines of a laid-out text: [start, end) in UTF-16 code units, without the line
// feed that ends a line.
std::vector<TextRange> layoutLines(const std::u16string& text,
                                   const SceneNode::TextLayout& layout) {
    std::vector<TextRange> lines;
    std::int64_t start = 0;
    const auto length = static_cast<std::int64_t>(text.size());
    // The index runs one past the last code unit, so that the end of the text closes the last line
    // as a line feed closes the others. Two letters, a line feed and two letters give {0, 2} and
    // {3, 2}; a text ending in a line feed gets an empty last line, and an empty text the single
    // line {0, 0}.
    for (std::int64_t i = 0; i <= length; ++i) {
        const bool atEnd = i == length;
        if (atEnd || text[static_cast<std::size_t>(i)] == u'\n') {
            std::int64_t lineStart = start;
            // The body runs at least once, so an empty line still gets its entry and the rows
            // below it keep their numbers. With a wrap column of 4, ten units without a line feed
            // become {0, 4}, {4, 4} and {8, 2}.
            do {
                std::int64_t lineEnd = i;
                if (layout.wrapColumn && lineEnd - lineStart > *layout.wrapColumn) {
                    lineEnd = lineStart + *layout.wrapColumn;
                }
                lines.push_back(TextRange{lineStart, lineEnd - lineStart});
                lineStart = lineEnd;
            } while (lineStart < i);
            start = i + 1;
        }
    }
    return lines;
}

} // namespace

SceneAccessibilityApi::SceneAccessibilityApi(Scene scene, Sleep sleep)
    : scene_(std::move(scene))
    , sleep_(std::move(sleep)) {
    // An empty function stands for a real sleep on the calling thread; a caller that passes its
    // own decides how delays pass.
    if (!sleep_) {
        sleep_ = [](std::chrono::nanoseconds duration) {
            std::this_thread::sleep_for(duration);
        };
    }
}

bool SceneAccessibilityApi::isProcessTrusted() {
    return scene_.trusted;
}

// Only records that trust was asked for: isProcessTrusted() goes on answering what the scene says.
void SceneAccessibilityApi::requestTrust() {
    const std::lock_guard lock(mutex_);
    trustRequested_ = true;
}

Element SceneAccessibilityApi::systemWideElement() {
    return Element(1);
}

// The identity of an absent application has its top bit set, which puts it past the node count, so
// node() finds nothing for it. The process ID in the low bits keeps the elements of different
// absent processes apart.
Element SceneAccessibilityApi::applicationElement(std::int32_t processID) {
    const auto it = scene_.applications.find(processID);
    if (it == scene_.applications.end()) {
        // An application that is not running: an element that answers nothing.
        return Element(0x8000'0000'0000'0000ULL | static_cast<std::uint32_t>(processID));
    }
    return Element(it->second + 1);
}

// Null for identity 0 and for an identity beyond the scene. The pointer goes into scene_.nodes,
// and callers subtract data() from it to get the index back, so the vector must not be resized
// while requests run.
const SceneNode* SceneAccessibilityApi::node(const Element& element) const {
    const std::uint64_t identity = element.identity();
    if (identity == 0 || identity > scene_.nodes.size()) {
        return nullptr;
    }
    return &scene_.nodes[identity - 1];
}

Status SceneAccessibilityApi::setMessagingTimeout(const Element& element, float seconds) {
    const SceneNode* target = node(element);
    // The range test is written as a negation so that a NaN, which fails both comparisons, is
    // refused too. Zero is accepted and stored as a timeout of its own.
    if (target == nullptr || !(seconds >= 0 && seconds <= 3600)) {
        return Statuses::illegalArgument;
    }
    const std::lock_guard lock(mutex_);
    timeouts_[static_cast<std::size_t>(target - scene_.nodes.data())] =
        static_cast<double>(seconds);
    return Statuses::success;
}

// Counts one request and sleeps for the delay the scene gives it. False means that the timeout ran
// out first; callers turn that into cannotComplete.
bool SceneAccessibilityApi::wait(const SceneNode& target, SceneRequestKey request) {
    // A negative value means that neither the element nor an ancestor has a timeout; a delay is
    // then slept in full.
    double timeout = -1;
    {
        const std::lock_guard lock(mutex_);
        ++requests_;
        // The timeout set on the element itself or on its nearest ancestor that has one
        // (its application, or else the system-wide element).
        std::optional<std::size_t> index = static_cast<std::size_t>(&target - scene_.nodes.data());
        // The walk ends at the first timeout found, so one set on the element hides one set on its
        // application, even when it is longer.
        for (; index; index = scene_.nodes[*index].parent) {
            if (const auto it = timeouts_.find(*index); it != timeouts_.end()) {
                timeout = it->second;
                break;
            }
        }
    }
    const auto delay = target.delays.find(request);
    if (delay == target.delays.end() || delay->second <= 0) {
        return true;
    }
    const auto toNanoseconds = [](double seconds) {
        return std::chrono::nanoseconds(static_cast<std::int64_t>(std::llround(seconds * 1e9)));
    };
    // A delay of 2 s under a timeout of 0.5 s sleeps 0.5 s and fails; a delay equal to the timeout
    // still succeeds. The lock is already released here, so other threads can go on while this one
    // sleeps.
    if (timeout >= 0 && delay->second > timeout) {
        sleep_(toNanoseconds(timeout));
        return false;
    }
    sleep_(toNanoseconds(delay->second));
    return true;
}

// The delay comes before the failure: a request that times out answers cannotComplete even where
// the scene lists another status for it.
Status SceneAccessibilityApi::answerStatus(const SceneNode& target, SceneRequestKey request) {
    if (!wait(target, request)) {
        return Statuses::cannotComplete;
    }
    const auto failure = target.failures.find(request);
    return failure == target.failures.end() ? Statuses::success : failure->second;
}

// Depth-first search for the topmost node at the point. A child is tried even where the point lies
// outside its parent's frame, so children that overflow are found. A node marked hitTarget takes
// the hit itself and its children are not searched.
std::optional<std::size_t> SceneAccessibilityApi::hit(std::size_t index, Point point) const {
    const SceneNode& current = scene_.nodes[index];
    if (!current.hitTarget) {
        // Later children lie on top of earlier ones.
        for (auto it = current.children.rbegin(); it != current.children.rend(); ++it) {
            if (const auto found = hit(*it, point)) {
                return found;
            }
        }
    }
    // Index 0, the system-wide element, is never a hit itself, whatever its frame.
    if (index > 0 && current.frame && current.frame->contains(point)) {
        return index;
    }
    return std::nullopt;
}

// The search covers only the subtree of root, and root itself can be the answer. The delay and
// failure are those of root, not of the element found.
ElementAnswer SceneAccessibilityApi::elementAtPosition(const Element& root, float x, float y) {
    const SceneNode* target = node(root);
    if (target == nullptr) {
        return {Statuses::invalidElement, std::nullopt};
    }
    if (const Status status = answerStatus(*target, SceneRequest::hitTest);
        status != Statuses::success) {
        return {status, std::nullopt};
    }
    const auto index = static_cast<std::size_t>(target - scene_.nodes.data());
    const auto found = hit(index, Point{static_cast<double>(x), static_cast<double>(y)});
    if (!found || (*found == index && index == 0)) {
        return {Statuses::noValue, std::nullopt};
    }
    return {Statuses::success, Element(*found + 1)};
}

ProcessAnswer SceneAccessibilityApi::processID(const Element& element) {
    const SceneNode* target = node(element);
    // The system-wide element belongs to no process, so it is refused like an unknown element,
    // before the request is counted.
    if (target == nullptr || target == &scene_.nodes[0]) {
        return {Statuses::invalidElement, 0};
    }
    if (const Status status = answerStatus(*target, SceneRequest::processID);
        status != Statuses::success) {
        return {status, 0};
    }
    return {Statuses::success, target->processID};
}

ValueAnswer SceneAccessibilityApi::attributeValue(const Element& element, Attribute attribute) {
    const SceneNode* target = node(element);
    if (target == nullptr) {
        return {Statuses::invalidElement, std::nullopt};
    }
    if (const Status status = answerStatus(*target, attribute); status != Statuses::success) {
        return {status, std::nullopt};
    }
    // Taken only after answerStatus(), which locks the same mutex itself. It keeps
    // setAttributeValue() from changing the map during the lookup.
    const std::lock_guard lock(mutex_);
    const auto it = target->attributes.find(attribute);
    if (it == target->attributes.end()) {
        // A text's length is the length of its value unless the scene says otherwise.
        if (const std::u16string* text = stringValue(*target, Attribute::value);
            text != nullptr && attribute == Attribute::numberOfCharacters) {
            return {Statuses::success, Value{static_cast<double>(text->size())}};
        }
        return {Statuses::attributeUnsupported, std::nullopt};
    }
    // The entry may be present without a value: the answer is then a success that carries nothing,
    // unlike the unsupported status of a missing entry.
    return {Statuses::success, it->second};
}

// Computes positions and bounds from a grid of equal cells, each characterWidth by lineHeight,
// starting at the frame's top left corner. Empty when the node has no layout, frame or text value,
// when the parameter has the wrong type, or when nothing lies there.
std::optional<Value> SceneAccessibilityApi::layoutAnswer(const SceneNode& target,
                                                         Attribute attribute,
                                                         const Value& parameter) const {
    const std::u16string* text = stringValue(target, Attribute::value);
    if (!target.layout || !target.frame || text == nullptr) {
        return std::nullopt;
    }
    const SceneNode::TextLayout& layout = *target.layout;
    const std::vector<TextRange> lines = layoutLines(*text, layout);
    const Rect frame = target.frame->standardized();
    if (attribute == Attribute::rangeForPosition) {
        const Point* at = std::get_if<Point>(&parameter);
        if (at == nullptr) {
            return std::nullopt;
        }
        // With a frame at (100, 100), cells of 10 by 20 and the lines {0, 2} and {3, 2}, the point
        // (125, 130) falls in row 1, column 2. That line has two characters, so the column is cut
        // to 1 and the answer is {4, 1}.
        const double row = std::floor((at->y - frame.minY()) / layout.lineHeight);
        if (row < 0 || row >= static_cast<double>(lines.size())) {
            return std::nullopt;
        }
        const TextRange line = lines[static_cast<std::size_t>(row)];
        // A point left of the text counts as the first column, and one right of it as the line's
        // last character; only the row can miss.
        const double column =
            std::max(0.0, std::floor((at->x - frame.minX()) / layout.characterWidth));
        // An empty line has no character to give, and length - 1 would be -1 below, so the answer
        // is a caret at its start.
        if (line.length == 0) {
            return Value{TextRange{line.location, 0}};
        }
        const auto offset = std::min(static_cast<std::int64_t>(column), line.length - 1);
        return Value{TextRange{line.location + offset, 1}};
    }
    if (attribute == Attribute::boundsForRange) {
        const TextRange* range = std::get_if<TextRange>(&parameter);
        if (range == nullptr || range->location < 0 || range->length < 0 ||
            range->end() > static_cast<std::int64_t>(text->size())) {
            return std::nullopt;
        }
        // Starts from the null rectangle, so that a range which touches no line can be told apart
        // after the loop.
        Rect result = Rect::null();
        for (std::size_t row = 0; row < lines.size(); ++row) {
            const TextRange line = lines[row];
            const std::int64_t start = std::max(range->location, line.location);
            const std::int64_t end = std::min(range->end(), line.end());
            // A line the range only touches at an edge is left out, unless the range is itself a
            // caret. A caret on a wrap boundary matches both rows, while a range holding just a
            // line feed matches none and ends as null.
            if (end < start || (end == start && range->length > 0)) {
                continue;
            }
            const Rect piece{
                frame.minX() + static_cast<double>(start - line.location) * layout.characterWidth,
                frame.minY() + static_cast<double>(row) * layout.lineHeight,
                static_cast<double>(end - start) * layout.characterWidth, layout.lineHeight};
            result = result.united(piece);
        }
        if (result.isNull()) {
            return std::nullopt;
        }
        return Value{result};
    }
    return std::nullopt;
}

// Sources are tried in a fixed order: the answers listed in the scene, then the text layout, then
// a cut from the value. Listed answers can therefore override what would be computed.
ValueAnswer SceneAccessibilityApi::parameterizedAttributeValue(const Element& element,
                                                               Attribute attribute,
                                                               const Value& parameter) {
    const SceneNode* target = node(element);
    if (target == nullptr) {
        return {Statuses::invalidElement, std::nullopt};
    }
    if (const Status status = answerStatus(*target, attribute); status != Statuses::success) {
        return {status, std::nullopt};
    }
    const auto answers = target->parameterized.find(attribute);
    if (answers != target->parameterized.end()) {
        for (const SceneNode::ParameterAnswer& answer : answers->second) {
            const TextRange* range = std::get_if<TextRange>(&parameter);
            const Point* point = std::get_if<Point>(&parameter);
            const MarkerRange* marker = std::get_if<MarkerRange>(&parameter);
            // The first match wins. An answer without range, area or marker matches any parameter,
            // so it hides whatever is listed after it.
            const bool matches =
                (answer.range && range != nullptr && *answer.range == *range) ||
                (answer.area && point != nullptr && answer.area->contains(*point)) ||
                (answer.marker && marker != nullptr && *answer.marker == marker->token) ||
                (!answer.range && !answer.area && !answer.marker);
            if (matches) {
                if (answer.status != Statuses::success) {
                    return {answer.status, std::nullopt};
                }
                return {Statuses::success, answer.value};
            }
        }
    }
    if (auto computed = layoutAnswer(*target, attribute, parameter)) {
        return {Statuses::success, std::move(computed)};
    }
    if (const std::u16string* text = stringValue(*target, Attribute::value);
        text != nullptr && attribute == Attribute::stringForRange) {
        // The part of the range the value holds.
        const TextRange* range = std::get_if<TextRange>(&parameter);
        const auto length = static_cast<std::int64_t>(text->size());
        // A start equal to the length is allowed and gives an empty string; beyond it, substr
        // would throw. The length may overrun, as substr cuts it: {3, 10} of a five-letter text
        // gives its last two letters.
        if (range == nullptr || range->location < 0 || range->length < 0 ||
            range->location > length) {
            return {Statuses::illegalArgument, std::nullopt};
        }
        return {Statuses::success, Value{text->substr(static_cast<std::size_t>(range->location),
                                                      static_cast<std::size_t>(range->length))}};
    }
    // Tells an attribute the node knows but has no answer for here from one it does not support at
    // all.
    if (answers != target->parameterized.end() ||
        (target->layout &&
         (attribute == Attribute::rangeForPosition || attribute == Attribute::boundsForRange))) {
        return {Statuses::noValue, std::nullopt};
    }
    return {Statuses::parameterizedAttributeUnsupported, std::nullopt};
}

// Goes through wait() alone, so the outcome depends on the delay and the settable set; the
// failures map is not consulted.
SettableAnswer SceneAccessibilityApi::isAttributeSettable(const Element& element,
                                                          Attribute attribute) {
    const SceneNode* target = node(element);
    if (target == nullptr) {
        return {Statuses::invalidElement, false};
    }
    if (!wait(*target, SceneRequest::settable)) {
        return {Statuses::cannotComplete, false};
    }
    return {Statuses::success, target->settable.count(attribute) != 0};
}

// The new value replaces the scene's, or adds an entry where there was none, and later attribute
// reads and layout answers see it.
Status SceneAccessibilityApi::setAttributeValue(const Element& element, Attribute attribute,
                                                const Value& value) {
    const SceneNode* target = node(element);
    if (target == nullptr) {
        return Statuses::invalidElement;
    }
    if (!wait(*target, SceneRequest::set)) {
        return Statuses::cannotComplete;
    }
    if (target->settable.count(attribute) == 0) {
        return Statuses::attributeUnsupported;
    }
    const std::lock_guard lock(mutex_);
    // node() returns a pointer to const, so the write reaches the same node through its index.
    scene_.nodes[static_cast<std::size_t>(target - scene_.nodes.data())].attributes[attribute] =
        value;
    return Statuses::success;
}

std::size_t SceneAccessibilityApi::requestCount() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

// The element has the same identity as one found by a hit test, so the two can be used
// interchangeably.
std::optional<Element> SceneAccessibilityApi::element(std::string_view id) const {
    if (const auto index = scene_.nodeWithID(id)) {
        return Element(*index + 1);
    }
    return std::nullopt;
}

} // namespace skerra::ax
