#include "skerra/capture/ElementAccess.h"

namespace skerra {

bool ElementAccess::open() const {
    return !token_.isCancelled() && clock_.now() < deadline_;
}

std::string ElementAccess::statusNote(std::string_view name, ax::Status status) {
    return std::string(name) + "=" + std::to_string(status);
}

std::optional<ax::Value> ElementAccess::attribute(const ax::Element& element,
                                                  std::string_view name) {
    if (!open()) {
        return std::nullopt;
    }
    ax::ValueAnswer answer = api_.attributeValue(element, name);
    recorder_.recordAttribute(element, name, answer.status, answer.value);
    if (answer.status == ax::Statuses::success) {
        return std::move(answer.value);
    }
    if (answer.status != ax::Statuses::noValue &&
        answer.status != ax::Statuses::attributeUnsupported) {
        recorder_.note(statusNote(name, answer.status));
    }
    return std::nullopt;
}

std::optional<std::u16string> ElementAccess::string(const ax::Element& element,
                                                    std::string_view name) {
    auto value = attribute(element, name);
    if (value) {
        if (auto* text = std::get_if<std::u16string>(&*value)) {
            return std::move(*text);
        }
    }
    return std::nullopt;
}

std::optional<ax::Element> ElementAccess::elementAttribute(const ax::Element& element,
                                                           std::string_view name) {
    auto value = attribute(element, name);
    if (value) {
        if (auto* found = std::get_if<ax::Element>(&*value)) {
            return std::move(*found);
        }
    }
    return std::nullopt;
}

std::vector<ax::Element> ElementAccess::children(const ax::Element& element) {
    auto value = attribute(element, "AXChildren");
    if (value) {
        if (auto* list = std::get_if<std::vector<ax::Element>>(&*value)) {
            return std::move(*list);
        }
    }
    return {};
}

std::u16string ElementAccess::textValue(const ax::Element& element, bool allowValue) {
    static constexpr std::string_view all[] = {"AXValue", "AXTitle", "AXDescription"};
    for (std::size_t i = allowValue ? 0 : 1; i < std::size(all); ++i) {
        if (auto text = string(element, all[i]); text && !text->empty()) {
            return std::move(*text);
        }
    }
    return {};
}

Rect ElementAccess::frame(const ax::Element& element) {
    const auto position = attribute(element, "AXPosition");
    const auto size = attribute(element, "AXSize");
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

std::optional<ax::Value> ElementAccess::parameter(const ax::Element& element, std::string_view name,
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
    return cfRange(parameter(element, "AXRangeForPosition", ax::Value{point}));
}

std::optional<Rect> ElementAccess::rangeBounds(const ax::Element& element, TextRange range) {
    return rectangle(parameter(element, "AXBoundsForRange", ax::Value{range}));
}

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

InlineTextNode ElementAccess::leaf(const std::u16string& role, const ax::Element& element,
                                   bool allowValue, const Rect& bounds) {
    std::u16string text = textValue(element, allowValue);
    const bool complete = open() && !text.empty();
    return InlineTextNode{role, std::move(text), bounds, {}, complete};
}

InlineTextNode ElementAccess::inlineTree(const ax::Element& element, int depth, int& budget) {
    if (depth > 7 || budget < 1 || !open()) {
        return InlineTextNode{{}, {}, Rect{}, {}, false};
    }
    --budget;
    const std::u16string role = string(element, "AXRole").value_or(u"");
    const Rect bounds = frame(element);
    if (role == u"AXStaticText") {
        return leaf(role, element, true, bounds);
    }
    if (role == u"AXParagraph" || role == u"AXGroup" || role == u"AXLink" || role == u"AXHeading") {
        const std::vector<ax::Element> list = children(element);
        if (role == u"AXParagraph" || !list.empty()) {
            std::vector<InlineTextNode> nodes;
            for (const ax::Element& child : list) {
                InlineTextNode node = inlineTree(child, depth + 1, budget);
                if (!node.complete) {
                    return InlineTextNode{role, {}, Rect{}, {}, false};
                }
                nodes.push_back(std::move(node));
            }
            return InlineTextNode{role, {}, bounds, std::move(nodes), open()};
        }
        return leaf(role, element, role != u"AXLink", bounds);
    }
    return InlineTextNode{role, {}, Rect{}, {}, false};
}

} // namespace skerra
