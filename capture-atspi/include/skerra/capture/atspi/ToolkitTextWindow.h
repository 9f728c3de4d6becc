// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/atspi/ToolkitText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace skerra::atspi {

// A part of a long text, read from toolkit offset `startOffset` on, for a capture that does
// not read the text before it. A code-point toolkit's offset gives no UTF-16 index without
// the text before it, so a window numbers its own: the index of its first character is its
// toolkit offset, and indices count UTF-16 code units from there. A window keeps its start
// and only grows at its end, so an index it gave stays right for the element for the rest of
// the capture; nothing before its start can be asked of it.
class ToolkitTextWindow {
public:
    // `utf8`: the toolkit's text from `startOffset` on; `atEnd`: it runs to the text's end.
    ToolkitTextWindow(std::int64_t startOffset, std::string utf8, OffsetUnits units, bool atEnd);

    const std::u16string& text() const { return part_.text(); }
    std::int64_t startOffset() const { return startOffset_; }
    // The offset after its last character.
    std::int64_t endOffset() const { return startOffset_ + part_.offsetCount(); }
    std::int64_t startIndex() const { return startOffset_; }
    std::int64_t endIndex() const {
        return startOffset_ + static_cast<std::int64_t>(part_.text().size());
    }
    bool atEnd() const { return atEnd_; }

    // The index of an offset in [startOffset(), endOffset()]; absent outside.
    std::optional<std::int64_t> toIndex(std::int64_t offset) const;
    // The offset of an index in [startIndex(), endIndex()] (an index inside a surrogate pair
    // belongs to its character); absent outside.
    std::optional<std::int64_t> toOffset(std::int64_t index) const;
    // Adds the text that follows, from endOffset() on.
    void append(std::string_view utf8, bool atEnd);

private:
    std::int64_t startOffset_;
    std::string utf8_;
    OffsetUnits units_;
    bool atEnd_;
    ToolkitText part_;
};

} // namespace skerra::atspi
