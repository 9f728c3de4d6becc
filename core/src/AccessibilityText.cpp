// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/AccessibilityText.h"

#include <algorithm>

namespace skerra::AccessibilityText {

// Copies the text and turns each NUL into a space, so its length and every UTF-16 index stay
// unchanged.
std::u16string normalizeNullCells(std::u16string_view text) {
    std::u16string out(text);
    std::replace(out.begin(), out.end(), u'\0', u' ');
    return out;
}

} // namespace skerra::AccessibilityText
