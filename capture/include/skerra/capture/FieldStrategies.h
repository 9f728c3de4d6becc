// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CapturedText.h"
#include "skerra/capture/ElementAccess.h"
#include "skerra/capture/SelectionStrategies.h"

#include <cstdint>
#include <optional>
#include <string>

namespace skerra {

// The passage of a text area, text field or combo box of the element chain, one strategy per
// reading scope: the paragraphs from the one under the point (blocks), the Markdown section
// around the point (automatic and section), and the line or paragraph under the point
// (automatic and paragraph).
class FieldStrategies {
public:
    // One field of the chain, with its text as read once for every strategy.
    struct Field {
        ax::Element element;
        ElementRole role = ElementRole::unknown;
        std::u16string raw;        // its value as the application gives it
        std::u16string value;      // with null cells normalised
        std::optional<Rect> frame; // asked only by the strategies that use it
    };
    // What the capture knows around the field.
    struct Around {
        Point point;
        std::int32_t processID = 0;
        ax::Element start;                // the element under the point
        std::optional<Rect> anchorBounds; // the start element's frame when it is a static text
    };

    FieldStrategies(ElementAccess& access, SelectionStrategies& selection)
        : access_(access)
        , selection_(selection) {}

    // `count` paragraphs from the one under the point, as "paragraph stack"; nothing when the
    // point is on none of them, they are not placed at the point, or they are too long.
    std::optional<CapturedText> paragraphStack(Field& field, const Around& around,
                                               std::int64_t count);
    // The Markdown section holding the point (`enclosing`: the section of the heading above
    // it, not only its own block), as "markdown section".
    std::optional<CapturedText> markdownSection(Field& field, const Around& around, bool automatic,
                                                bool enclosing);
    // The single-line field's text, the paragraph under the point, or the field's only
    // paragraph, whichever the application's bounds place at the point.
    std::optional<CapturedText> paragraph(Field& field, const Around& around);
    // For a text area too long to read whole: the paragraph under the point read from a
    // window of its text, as `paragraph` gives it (and, in the automatic scope, where no
    // Markdown heading can be under the point, as `markdownSection` gives none). Nothing when
    // the window cannot settle that within its reach: the caller reads the whole text then.
    std::optional<CapturedText> paragraphInWindow(const Field& field, const Around& around,
                                                  bool automatic);

private:
    const Rect& frame(Field& field);
    CapturedText make(std::u16string text, const Rect& bounds, const Around& around,
                      std::string method, std::int64_t blockCount);

    ElementAccess& access_;
    SelectionStrategies& selection_;
};

} // namespace skerra
