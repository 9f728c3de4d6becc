// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CaptureScope.h"
#include "skerra/capture/CapturedText.h"
#include "skerra/capture/ElementAccess.h"

#include <cstdint>
#include <optional>

namespace skerra {

// A printed page of a document viewer (a PDF page): its text has a line feed after every
// line and no paragraph marks, so paragraphs and headings are found from the boxes of its
// lines. The paragraph under the pointer comes from the offset at the point or, where the
// viewer gives none, from the line boxes.
class PageTextStrategy {
public:
    explicit PageTextStrategy(ElementAccess& access)
        : access_(access) {}

    // The passage of `scope` on `page` at `point`: the paragraph (automatic and paragraph
    // scopes; a heading reads with its section in automatic scope), the section around it
    // (section scope), or `count` paragraphs from it (blocks). Absent when the page has no
    // readable line there or the deadline passed while its lines were measured.
    std::optional<CapturedText> read(const ax::Element& page, Point point, std::int32_t processID,
                                     const CaptureScope& scope);

private:
    ElementAccess& access_;
};

} // namespace skerra
