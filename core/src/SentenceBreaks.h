// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/TextRange.h"

#include <string_view>
#include <vector>

namespace skerra::SentenceBreaks {

// The sentences of `text` by the Unicode sentence rules, in text order and tiling the text,
// except that a sentence does not end after an abbreviation of `language` (an ISO 639 code,
// "" for none) that stands as a whole word: "Dr. Smith" stays one sentence, while "kam." does
// not count as the German abbreviation "am.". Timing is not changed: "Dr." keeps the pause of
// its full stop, only the sentence does not end there. One range for the whole text when ICU has no
// sentence rules to offer; none for an empty text.
std::vector<TextRange> ranges(std::u16string_view text, std::string_view language);

} // namespace skerra::SentenceBreaks
