// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/TextRange.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skerra {

// An element's text as a reader reads it: each embedded object's mark (U+FFFC, one per
// embedded child, as web pages and their editor boxes give their text) replaced by that
// object's own text. Indices of the element's text ("raw") and of the text written out map
// both ways, so that a caret or a range box asked of the element follows the written text.
class EmbeddedObjectText {
public:
    static constexpr char16_t mark = u'\uFFFC';

    // `objects` holds the text of each mark's object, in the order of the marks; a mark with
    // no object left (more marks than objects) is written as nothing.
    EmbeddedObjectText(std::u16string_view raw, const std::vector<std::u16string>& objects);

    const std::u16string& text() const { return text_; }

    // Where a raw index in [0, raw length] is in the written text: a mark's index is where its
    // object's text starts, the index after a mark where that text ends.
    std::int64_t written(std::int64_t raw) const;
    // A raw range as the written text holds it: a mark taken whole becomes its object's text.
    TextRange written(TextRange raw) const;
    // The raw range holding a range of the written text: one that takes any of an object's
    // text takes the object's mark. An empty range inside an object's text stays empty, at
    // the mark.
    TextRange raw(TextRange written) const;

private:
    struct Object {
        std::int64_t mark = 0;  // its mark's raw index
        std::int64_t start = 0; // where its text starts in the written text
        std::int64_t length = 0;
    };

    // The largest raw index that is written at or before `index`.
    std::int64_t rawAtOrBefore(std::int64_t index) const;
    // The smallest raw index that is written at or after `index`.
    std::int64_t rawAtOrAfter(std::int64_t index) const;

    std::u16string text_;
    std::int64_t rawLength_ = 0;
    std::vector<Object> objects_;
};

} // namespace skerra
