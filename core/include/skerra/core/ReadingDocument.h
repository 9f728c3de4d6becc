// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/ReadingToken.h"
#include "skerra/core/TextRange.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace skerra {

// The passage on the reader, cut into words (maximal runs of non-white-space characters,
// and within them the dictionary words of scripts written without spaces) and sentences
// (Unicode sentence boundaries that do not follow an abbreviation of the text's language).
// Immutable once built. Every position the
// operations take or return is a token index; out-of-range indices give fixed answers and
// nothing throws.
class ReadingDocument {
public:
    ReadingDocument() = default;
    // `language` is the text's language tag as the accessibility service or a locale gives
    // it ("de", "en-GB", "pt_BR"); empty means the user's own locale.
    explicit ReadingDocument(std::u16string text, std::string_view language = {});

    // The accessors of a temporary document hand over their values, so that a loop over
    // `ReadingDocument(text).tokens()` never reads a destroyed document.

    // The passage exactly as it was passed in.
    const std::u16string& source() const& { return source_; }
    std::u16string source() && { return std::move(source_); }
    // The words in text order: non-empty, non-overlapping, increasing ranges with only white
    // space (and soft hyphens standing alone) between neighbours, and sentence numbers that
    // never decrease.
    const std::vector<ReadingToken>& tokens() const& { return tokens_; }
    std::vector<ReadingToken> tokens() && { return std::move(tokens_); }
    // The sentence ranges in text order.
    const std::vector<TextRange>& sentences() const& { return sentences_; }
    std::vector<TextRange> sentences() && { return std::move(sentences_); }

    // The sentence holding token `index`, trimmed of white space and line breaks; the whole
    // untrimmed source when the token's sentence is not in `sentences`; "" when `index` is
    // out of range.
    std::u16string sentenceText(std::int64_t index) const;
    // Whether token `index` is the last token of its sentence (always for the last token).
    bool isSentenceEnd(std::int64_t index) const;
    // One step back by sentence: the start of the current sentence, or, from a sentence's
    // first token, the first token of the sentence before it (0 when that has no token).
    std::int64_t previousSentence(std::int64_t index) const;
    // One step forward by sentence: the first token of a later sentence, or the last token
    // when there is none.
    std::int64_t nextSentence(std::int64_t index) const;

    friend bool operator==(const ReadingDocument&, const ReadingDocument&) = default;

private:
    bool contains(std::int64_t index) const;
    // The first token index whose sentence equals `sentence`, if any.
    std::int64_t firstTokenOf(std::int64_t sentence, std::int64_t fallback) const;

    std::u16string source_;
    std::vector<ReadingToken> tokens_;
    std::vector<TextRange> sentences_;
};

} // namespace skerra
