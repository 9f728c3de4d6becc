// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/ElementAccess.h"
#include "skerra/core/TextWindow.h"

#include <cstdint>
#include <functional>
#include <optional>

// Reading a long text area in windows around an index, widened only while the passage cut
// from it is not settled inside the window.
namespace skerra::TextWindowReads {

// The sides on which the passage needs the window read further.
struct Need {
    bool before = false;
    bool after = false;
};
using Settles = std::function<Need(const TextWindow&)>;

// Whether the element's text is long enough to be read in windows rather than whole.
bool isLong(ElementAccess& access, const ax::Element& element);
// The window around `index` once `settles` needs nothing more of it (its text with null cells
// made spaces); nothing when a side would widen past the reach or the text cannot be read
// so. Notes how much of the text it read.
std::optional<TextWindow> around(ElementAccess& access, const ax::Element& element,
                                 std::int64_t index, const Settles& settles);

} // namespace skerra::TextWindowReads
