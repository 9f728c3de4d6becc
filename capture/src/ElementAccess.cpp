// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/ElementAccess.h"

namespace skerra {

// False once the token is cancelled or the clock reaches the deadline; the comparison is strict,
// so a read at exactly the deadline is refused. The reads below check this before each query, so a
// walk already under way starts getting empty answers instead of being interrupted.
bool ElementAccess::open() const {
    return !token_.isCancelled() && clock_.now() < deadline_;
}

std::string ElementAccess::statusNote(std::string_view name, ax::Status status) {
    return std::string(name) + "=" + std::to_string(status);
}

std::string ElementAccess::statusNote(ax::Attribute attribute, ax::Status status) {
    return statusNote(ax::Attributes::name(attribute), status);
}

// The plain attribute reads below all go through here. When time is up it answers cannotComplete
// without querying the element or recording anything, so a refused read leaves no trace in the
// recorder.
ax::ValueAnswer ElementAccess::answer(const ax::Element& element, ax::Attribute name) {
    if (!open()) {
        return {ax::Statuses::cannotComplete, std::nullopt};
    }
    ax::ValueAnswer answer = api_.attributeValue(element, name);
    recorder_.recordAttribute(element, name, answer.status, answer.value);
    // Having no value, or not supporting the attribute, is an ordinary answer for an element, so
    // only the other failures are worth a note. The recorder has already been given the status in
    // either case.
    if (answer.status != ax::Statuses::success && answer.status != ax::Statuses::noValue &&
        answer.status != ax::Statuses::attributeUnsupported) {
        recorder_.note(statusNote(name, answer.status));
    }
    return answer;
}

// Folds refused, failed and absent reads into one empty result. A caller that must tell "nothing
// there" from "ran out of time" has to ask open() afterwards, as leaf() and inlineTree() do.
std::optional<ax::Value> ElementAccess::attribute(const ax::Element& element, ax::Attribute name) {
    ax::ValueAnswer answer = this->answer(element, name);
    if (answer.status == ax::Statuses::success) {
        return std::move(answer.value);
    }
    return std::nullopt;
}

// A value of another type counts as absent, just like a failed read; the typed readers below
// follow the same rule.
std::optional<std::u16string> ElementAccess::string(const ax::Element& element,
                                                    ax::Attribute name) {
    auto value = attribute(element, name);
    if (value) {
        if (auto* text = std::get_if<std::u16string>(&*value)) {
            return std::move(*text);
        }
    }
    return std::nullopt;
}

std::optional<ax::Element> ElementAccess::elementAttribute(const ax::Element& element,
                                                           ax::Attribute name) {
    auto value = attribute(element, name);
    if (value) {
        if (auto* found = std::get_if<ax::Element>(&*value)) {
            return std::move(*found);
        }
    }
    return std::nullopt;
}

ElementRole ElementAccess::role(const ax::Element& element) {
    auto value = attribute(element, ax::Attribute::role);
    if (value) {
        if (const auto* role = std::get_if<ElementRole>(&*value)) {
            return *role;
        }
    }
    return ElementRole::unknown;
}

ElementSubrole ElementAccess::subrole(const ax::Element& element) {
    auto value = attribute(element, ax::Attribute::subrole);
    if (value) {
        if (const auto* subrole = std::get_if<ElementSubrole>(&*value)) {
            return *subrole;
        }
    }
    return ElementSubrole::none;
}

// An empty list means either no children or a read that did not succeed.
std::vector<ax::Element> ElementAccess::children(const ax::Element& element) {
    auto value = attribute(element, ax::Attribute::children);
    if (value) {
        if (auto* list = std::get_if<std::vector<ax::Element>>(&*value)) {
            return std::move(*list);
        }
    }
    return {};
}

// Takes the first non-empty text in the order value, title, description. With allowValue false the
// loop starts at index 1, so the value is not even queried.
std::u16string ElementAccess::textValue(const ax::Element& element, bool allowValue) {
    static constexpr ax::Attribute all[] = {ax::Attribute::value, ax::Attribute::title,
                                            ax::Attribute::description};
    for (std::size_t i = allowValue ? 0 : 1; i < std::size(all); ++i) {
        if (auto text = string(element, all[i]); text && !text->empty()) {
            return std::move(*text);
        }
    }
    return {};
}

// Needs both position and size. If either is missing or of the wrong type the result is a default
// Rect and no bounds are recorded, so callers cannot tell a failed read from a frame that really
// is empty.
Rect ElementAccess::frame(const ax::Element& element) {
    const auto position = attribute(element, ax::Attribute::position);
    const auto size = attribute(element, ax::Attribute::size);
    if (!position || !size) {
        return Rect{};
    }
    const Point* origin = std::get_if<Point>(&*position);
    const Size* extent = std::get_if<Size>(&*size);
    if (origin == nullptr || extent == nullptr) {
        return Rect{};
    }
    const Rect result{*origin, *extent};
    recorder_.recordBounds(element, result);
    return result;
}

// Unlike answer(), this notes every unsuccessful status, including a missing value or an
// unsupported attribute.
std::optional<ax::Value> ElementAccess::parameter(const ax::Element& element, ax::Attribute name,
                                                  const ax::Value& value) {
    if (!open()) {
        return std::nullopt;
    }
    ax::ValueAnswer answer = api_.parameterizedAttributeValue(element, name, value);
    if (answer.status == ax::Statuses::success) {
        return std::move(answer.value);
    }
    recorder_.recordParameterFailure(element, name, answer.status);
    recorder_.note(statusNote(name, answer.status));
    return std::nullopt;
}

// Negative locations or lengths are refused here, so callers can do range arithmetic without
// checking the sign. A zero length is let through.
std::optional<TextRange> ElementAccess::cfRange(const std::optional<ax::Value>& value) {
    if (!value) {
        return std::nullopt;
    }
    const TextRange* range = std::get_if<TextRange>(&*value);
    if (range == nullptr || range->location < 0 || range->length < 0) {
        return std::nullopt;
    }
    return *range;
}

// Empty and infinite rectangles count as no answer, which lets callers fall back to a frame with
// value_or.
std::optional<Rect> ElementAccess::rectangle(const std::optional<ax::Value>& value) {
    if (!value) {
        return std::nullopt;
    }
    const Rect* rect = std::get_if<Rect>(&*value);
    if (rect == nullptr || rect->isEmpty() || rect->isInfinite()) {
        return std::nullopt;
    }
    return *rect;
}

std::optional<TextRange> ElementAccess::characterRange(const ax::Element& element, Point point) {
    return cfRange(parameter(element, ax::Attribute::rangeForPosition, ax::Value{point}));
}

std::optional<Rect> ElementAccess::rangeBounds(const ax::Element& element, TextRange range) {
    return rectangle(parameter(element, ax::Attribute::boundsForRange, ax::Value{range}));
}

// An answer that reports success but carries no element is treated as a miss and noted with its
// status.
std::optional<ax::Element> ElementAccess::elementAt(Point point, const ax::Element& root) {
    if (!open()) {
        return std::nullopt;
    }
    ax::ElementAnswer answer =
        api_.elementAtPosition(root, static_cast<float>(point.x), static_cast<float>(point.y));
    if (answer.status == ax::Statuses::success && answer.element) {
        return std::move(answer.element);
    }
    recorder_.note(statusNote("hitTest", answer.status));
    return std::nullopt;
}

InlineTextNode ElementAccess::leaf(ElementRole role, const ax::Element& element, bool allowValue,
                                   const Rect& bounds) {
    std::u16string text = textValue(element, allowValue);
    // open() is asked again after the read: text cut short by the deadline must not pass for the
    // element's whole text.
    const bool complete = open() && !text.empty();
    return InlineTextNode{role, std::move(text), bounds, {}, complete};
}

// Reads an element and its descendants into a tree that is either whole or marked incomplete. The
// budget is shared by reference across the entire recursion and each node entered costs one, so a
// wide tree uses it up as surely as a deep one; depths 0 to 7 are read.
InlineTextNode ElementAccess::inlineTree(const ax::Element& element, int depth, int& budget) {
    if (depth > 7 || budget < 1 || !open()) {
        return InlineTextNode{ElementRole::unknown, {}, Rect{}, {}, false};
    }
    --budget;
    const ElementRole role = this->role(element);
    const Rect bounds = frame(element);
    if (role == ElementRole::staticText) {
        return leaf(role, element, true, bounds);
    }
    if (role == ElementRole::paragraph || role == ElementRole::group || role == ElementRole::link ||
        role == ElementRole::heading) {
        const std::vector<ax::Element> list = children(element);
        // A paragraph without children is still a container and ends up as a node without text,
        // while a childless group, link or heading falls through and is read as a leaf.
        if (role == ElementRole::paragraph || !list.empty()) {
            // Each piece's frame and text are read next, one piece after another.
            if (!list.empty() && open()) {
                api_.readAhead(list, ax::ReadAhead::framesAndTexts);
            }
            std::vector<InlineTextNode> nodes;
            for (const ax::Element& child : list) {
                InlineTextNode node = inlineTree(child, depth + 1, budget);
                // One incomplete piece spoils the whole tree, because text with a silent gap would
                // look like the real paragraph. The siblings read so far are dropped.
                if (!node.complete) {
                    return InlineTextNode{role, {}, Rect{}, {}, false};
                }
                nodes.push_back(std::move(node));
            }
            // The child list may be empty only because time ran out, so completeness depends on
            // still being open.
            return InlineTextNode{role, {}, bounds, std::move(nodes), open()};
        }
        if (role == ElementRole::group && bounds.width() <= 0) {
            // Nothing inside and no width: read whole, without text (the target of a link).
            return InlineTextNode{role, {}, bounds, {}, open()};
        }
        // A link's value is skipped, so its text comes from the title or the description.
        return leaf(role, element, role != ElementRole::link, bounds);
    }
    // Any other role, such as a button, makes this node incomplete and through it every container
    // above.
    return InlineTextNode{role, {}, Rect{}, {}, false};
}

} // namespace skerra
