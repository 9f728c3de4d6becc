// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/ToolkitTextWindow.h"

#include <utility>

namespace skerra::atspi {

// Holds a slice of a longer text and converts positions by subtracting startOffset_, asking part_
// and adding it back. Indices therefore count from startOffset_ as well: in a slice from 100 that
// opens with a surrogate pair, counted in code points, offset 101 is index 102.
ToolkitTextWindow::ToolkitTextWindow(std::int64_t startOffset, std::string utf8, OffsetUnits units,
                                     bool atEnd)
    : startOffset_(startOffset)
    , utf8_(std::move(utf8))
    , units_(units)
    , atEnd_(atEnd)
    , part_(utf8_, units_) {}

std::optional<std::int64_t> ToolkitTextWindow::toIndex(std::int64_t offset) const {
    const auto inPart = part_.toUtf16(offset - startOffset_);
    return inPart ? std::optional(*inPart + startOffset_) : std::nullopt;
}

std::optional<std::int64_t> ToolkitTextWindow::toOffset(std::int64_t index) const {
    const auto inPart = part_.fromUtf16(index - startOffset_);
    return inPart ? std::optional(*inPart + startOffset_) : std::nullopt;
}

// The new text must follow directly on the slice, which is converted again as a whole.
void ToolkitTextWindow::append(std::string_view utf8, bool atEnd) {
    utf8_.append(utf8);
    atEnd_ = atEnd;
    part_ = ToolkitText(utf8_, units_);
}

} // namespace skerra::atspi
