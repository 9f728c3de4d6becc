// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiCalls.h"
#include "skerra/capture/atspi/AtspiHandles.h"
#include "skerra/capture/atspi/ToolkitText.h"

#include <cstdint>
#include <vector>

namespace skerra::atspi {

// A word processor (LibreOffice Writer) puts the hyphens of its layout into a paragraph's
// text: the hyphen it adds where it breaks a word at a line end, and a soft hyphen, at a line
// end or not, each as a "-" between two letters. Each such hyphen is a text run of its own,
// while a hyphen that is part of the text ("well-known") shares the run of the letters
// around it.

// The toolkit offsets of the layout's hyphens in `content`, the text of `textInterface`,
// ascending: "-" between two letters that the toolkit answers as an attribute run of exactly
// that one character. At most 32 hyphens are asked about; none when a request fails.
std::vector<std::int64_t> layoutHyphens(AtspiCalls& calls, AtspiText* textInterface,
                                        const ToolkitText& content);

} // namespace skerra::atspi
