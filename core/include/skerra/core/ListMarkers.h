// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The markers that open list items in laid-out text (a PDF page, a word processor's paragraph
// whose text carries its bullet).
namespace skerra::ListMarkers {

// Whether `line` opens with a list item's marker followed by white space: a bullet or a dash,
// or a number of up to three digits, or one lower-case letter, followed by "." or ")" ("2.",
// "iv)" is not one, "b)" is).
bool startsWithMarker(std::u16string_view line);

// `text` without a leading bullet glyph or dash marker and the white space after it: the
// marker is drawn, not read. Numbers and letters are kept, since they count the steps.
std::u16string_view withoutBullet(std::u16string_view text);

} // namespace skerra::ListMarkers
