#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace skerra {

// Lengths in user-perceived characters (extended grapheme clusters), as the capture trace
// counts them.
namespace GraphemeText {

std::size_t count(std::u16string_view text);
// The first `limit` characters of `text` (all of it when it is shorter).
std::u16string prefix(std::u16string_view text, std::size_t limit);

} // namespace GraphemeText

} // namespace skerra
