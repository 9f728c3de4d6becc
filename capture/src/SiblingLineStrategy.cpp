// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/SiblingLineStrategy.h"

#include "skerra/core/InlineParagraph.h"

#include <algorithm>

namespace skerra {

namespace {

// Up to eight siblings are read on each side of the element, so a window holds at most 17 nodes.
constexpr std::size_t windowSide = 8;
constexpr std::size_t maximumPieces = 15;

} // namespace

// Rebuilds the visual line at `point` from neighbouring children of the element's parent: a window
// of them becomes a container, from which InlineParagraph picks the line and its text. Any doubt
// along the way yields nullopt rather than a partial line.
std::optional<CapturedText> SiblingLineStrategy::siblingLine(const ax::Element& element,
                                                             Point point, std::int32_t processID) {
    const auto parent = access_.elementAttribute(element, ax::Attribute::parent);
    if (!parent) {
        return std::nullopt;
    }
    const ElementRole parentRole = access_.role(*parent);
    if (parentRole != ElementRole::webArea && parentRole != ElementRole::group) {
        return std::nullopt;
    }
    const std::vector<ax::Element> children = access_.children(*parent);
    const auto found = std::find(children.begin(), children.end(), element);
    if (found == children.end()) {
        return std::nullopt;
    }
    const auto k = static_cast<std::size_t>(found - children.begin());
    // The test keeps the unsigned subtraction from wrapping. With 24 children, k = 20 gives 12 to
    // 23, and k = 3 gives 0 to 11.
    const std::size_t first = k > windowSide ? k - windowSide : 0;
    const std::size_t last = std::min(k + windowSide, children.size() - 1);

    std::vector<InlineTextNode> nodes;
    for (std::size_t i = first; i <= last; ++i) {
        if (!access_.open()) {
            return std::nullopt;
        }
        const ElementRole role = access_.role(children[i]);
        if (role == ElementRole::staticText) {
            std::u16string text = access_.textValue(children[i], true);
            nodes.push_back(
                InlineTextNode{role, std::move(text), access_.frame(children[i]), {}, true});
        } else {
            // Other roles keep their place in the order, but carry no text or bounds.
            nodes.push_back(InlineTextNode{role, {}, Rect{}, {}, true});
        }
    }
    // The edge bounds are copied here because `nodes` is moved into the container next.
    const Rect windowFirst = nodes.front().bounds;
    const Rect windowLast = nodes.back().bounds;
    const InlineTextNode container{parentRole, {}, Rect{}, std::move(nodes), true};
    const auto line = InlineParagraph::siblingLine(container, point);
    if (!line || line->children.size() > maximumPieces) {
        return std::nullopt;
    }
    auto text = InlineParagraph::text(*line, point);
    if (!text || line->children.empty()) {
        return std::nullopt;
    }
    const bool cutLeft = first >= 1;
    const bool cutRight = last + 1 < children.size();
    // A line touching a cut edge of the window may go on in siblings that were not read, so it is
    // refused. An edge that is also the end of the child list is no cut.
    if ((cutLeft && line->children.front().bounds == windowFirst) ||
        (cutRight && line->children.back().bounds == windowLast)) {
        return std::nullopt;
    }
    CaptureFixture fixture;
    fixture.operation = CaptureFixture::Operation::siblingLine;
    fixture.root = container;
    fixture.point = point;
    access_.recorder().recordCandidate("sibling text line", std::move(fixture), text, line->bounds,
                                       true);
    return access_.recorder().captured(std::move(*text), line->bounds, processID,
                                       "sibling text line", 1);
}

} // namespace skerra
