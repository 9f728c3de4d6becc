// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CapturedText.h"
#include "skerra/capture/ElementAccess.h"
#include "skerra/core/TextBlock.h"

#include <functional>
#include <optional>
#include <vector>

namespace skerra {

// The element-level strategies of a capture: refining the hit, recovering a focused
// field, reading the selection, and the paragraph at the pointer inside a text value.
class SelectionStrategies {
public:
    explicit SelectionStrategies(ElementAccess& access)
        : access_(access) {}

    // The smallest descendant of `hit` that still holds the point (at most 48 frames read
    // and 8 levels descended); `hit` itself when none does.
    ax::Element descendant(Point point, const ax::Element& hit);
    // The application's focused single-line field when it lies under the point and
    // belongs to `processID`; never a password field.
    std::optional<ax::Element> focusedField(Point point, const ax::Element& application,
                                            std::int32_t processID);
    // The selection in the focused element or in the chain, as "selected text".
    std::optional<CapturedText> selectedText(const ax::Element& application,
                                             const std::vector<ax::Element>& chain,
                                             std::int32_t processID);
    // The selection held by the focused paragraph or heading of an office document, joined
    // (a line feed apart) with the selected parts of the paragraphs and headings beside it;
    // `bounds` gathers their boxes.
    std::optional<std::u16string> blockSelection(const ax::Element& block, Rect& bounds);
    // A web selection re-spaced from the geometry of its text runs.
    std::optional<std::u16string> spacedSelection(const std::u16string& selected,
                                                  const ax::Element& element, const Rect& bounds);
    // The paragraph of `value` at the point, when the bounds the application reports for
    // it are believable, as "paragraph".
    std::optional<CapturedText> positionedParagraph(const ax::Element& element,
                                                    const std::u16string& value, Point point,
                                                    std::int32_t processID,
                                                    const std::optional<Rect>& anchorBounds);
    // The paragraph of `element`'s text found at the point, as "paragraph" when the range
    // bounds the application gives for it lie around the point. `record`, when given, is told
    // the bounds, the container and whether they were accepted before the answer is made.
    using PlacementRecord =
        std::function<void(const Rect& bounds, const std::optional<Rect>& container, bool)>;
    std::optional<CapturedText> placedParagraph(const ax::Element& element,
                                                const TextBlock& paragraph, Point point,
                                                std::int32_t processID,
                                                const std::optional<Rect>& anchorBounds,
                                                const PlacementRecord& record = {});

private:
    ElementAccess& access_;
};

} // namespace skerra
