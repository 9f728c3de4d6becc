// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace skerra::WordPieces {

// A piece of a run of text: [start, end) in UTF-16 code units of the run.
struct Piece {
    std::size_t start = 0;
    std::size_t end = 0;

    friend bool operator==(const Piece&, const Piece&) = default;
};

// Whether `c` belongs to a script written without spaces between words (Han, Hiragana,
// Katakana, Thai, Lao, Khmer, Myanmar).
bool isUnspaced(char32_t c);

// The words of `run`, a stretch of text without white space: the run itself, unless it
// holds characters of a script written without spaces, whose words are then found by ICU's
// dictionary word rules. A run whose only letters are up to four Chinese or Japanese
// characters stays whole: the spaces around it already mark it as one word (a name). Only
// boundaries beside such characters count, so "Skerra" or a URL in a Chinese sentence stays whole,
// and punctuation is never a word of its own: closing and other marks join the word before them,
// opening brackets and quotes the word after. The pieces tile the run.
std::vector<Piece> split(std::u16string_view run);

} // namespace skerra::WordPieces
