// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace skerra {

// Conversions at the edges of the core, which works on UTF-16 throughout. Ill-formed input
// is replaced with U+FFFD rather than rejected.
namespace Utf16 {

std::u16string fromUtf8(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

// The code point starting at `index` (a lone surrogate is returned as itself), and the
// number of code units it takes.
char32_t codePointAt(std::u16string_view text, std::size_t index, std::size_t* units = nullptr);

} // namespace Utf16

} // namespace skerra
