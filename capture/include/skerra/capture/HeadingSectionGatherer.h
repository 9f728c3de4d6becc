// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CapturedText.h"
#include "skerra/capture/ElementAccess.h"
#include "skerra/core/ContextBlockInput.h"
#include "skerra/core/SectionBlock.h"

#include <optional>
#include <vector>

namespace skerra {

// Gathers the heading section, or a stack of paragraphs, around the pointer from a
// document exposed as many sibling elements: climbs to a root that bounds the document,
// walks its subtree in reading order from the pointer's branch on, and stops as soon as the
// passage is determined.
class HeadingSectionGatherer {
public:
    explicit HeadingSectionGatherer(ElementAccess& access)
        : access_(access) {}

    // The element's heading level: "AXHeadingLevel" 1-6, an "AXHeading" element's numeric
    // value (0 without one), or for static text the heading attributes of its first
    // character.
    std::optional<std::int64_t> headingLevel(const ax::Element& element);

    // "heading section" without `paragraphCount`, "paragraph stack" of that many blocks
    // with it.
    std::optional<CapturedText> headingSection(const ax::Element& start, Point point,
                                               std::int32_t processID, bool enclosing,
                                               std::optional<std::int64_t> paragraphCount);

private:
    struct Walk;

    std::optional<ax::Element> root(Walk& walk, const ax::Element& start);
    void visit(Walk& walk, const ax::Element& element, int depth);
    void visitChildren(Walk& walk, const ax::Element& element, int depth);
    void textAreaInput(Walk& walk, const ax::Element& element);
    void add(Walk& walk, ContextBlockInput input);
    bool isPlainStaticText(const ax::Element& element);
    InlineTextNode piece(const ax::Element& element);

    ElementAccess& access_;
};

} // namespace skerra
