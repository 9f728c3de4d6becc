#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace skerra {

// Lengths in user-perceived characters (extended grapheme clusters), as the capture trace
// counts them.
namespace GraphemeText {

std::size_t count(std::u16string_view text);
// The first `limit` characters of `text` (all of it when it is shorter).
std::u16string prefix(std::u16string_view text, std::size_t limit);
// The span [start, end) widened to whole characters: start moved back and end moved forward
// to the nearest character boundaries.
std::pair<std::size_t, std::size_t> widened(std::u16string_view text, std::size_t start,
                                            std::size_t end);

} // namespace GraphemeText

} // namespace skerra
