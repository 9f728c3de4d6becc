// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace skerra::AccessibilityText {

// `text` with every U+0000 replaced by one space: applications pad unused cells of their
// text buffers with NUL, which must read as a gap rather than end or glue words.
std::u16string normalizeNullCells(std::u16string_view text);

} // namespace skerra::AccessibilityText
