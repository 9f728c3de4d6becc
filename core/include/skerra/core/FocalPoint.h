// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

namespace skerra::FocalPoint {

// The index, among the word's user-perceived characters, of the letter the eye rests on.
// It is counted from the first letter or number so that quotes, brackets and punctuation at
// either end do not move it, and it always falls on a letter or number when the word has
// one. 0 for an empty word.
std::int64_t index(std::u16string_view word);

} // namespace skerra::FocalPoint
