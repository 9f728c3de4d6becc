// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace skerra::Graphemes {

// The number of user-perceived characters (extended grapheme clusters, with a Khmer or
// Myanmar stacked consonant kept with its base) in `text`.
std::size_t count(std::u16string_view text);

// Every cluster boundary of `text` in increasing order: 0, the start of each following
// cluster, then text.size(). Cluster i spans [result[i], result[i + 1]); an empty text
// gives {0}.
std::vector<std::size_t> boundaries(std::u16string_view text);

// The first `limit` clusters of `text` (all of it when it has no more).
std::u16string_view prefix(std::u16string_view text, std::size_t limit);

} // namespace skerra::Graphemes
