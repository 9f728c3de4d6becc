// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace skerra {

// Comparing a re-captured passage with the passage on screen.
namespace ScopeText {

// The text split at every whitespace or line-break character, empty pieces dropped, the
// pieces joined by one space.
std::u16string normalized(std::u16string_view text);

// Whether `outer` holds `inner` as a contiguous run, compared literally.
inline bool contains(std::u16string_view outer, std::u16string_view inner) {
    return outer.find(inner) != std::u16string_view::npos;
}

} // namespace ScopeText

} // namespace skerra
