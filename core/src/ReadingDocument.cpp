// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ReadingDocument.h"

#include "SentenceBreaks.h"
#include "SentenceSuppressions.h"
#include "WordPieces.h"
#include "skerra/core/CharacterClasses.h"

#include <algorithm>
#include <string>
#include <unicode/uchar.h>
#include <utility>

namespace skerra {

namespace {

// The white space that separates words: tab, line feed, form feed, carriage return and
// Unicode category Z. Vertical tab and U+0085 are not in it and stay inside a word. Every
// character of the set lies in the BMP, so a code unit decides; surrogates never match.
bool separatesWords(char16_t unit) {
    if (unit < 0x80) {
        return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\f' || unit == u'\r';
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        return false;
    }
    return (U_GET_GC_MASK(static_cast<UChar32>(unit)) & U_GC_Z_MASK) != 0;
}

// A soft hyphen only marks where a word may break at a line end: it is not read.
constexpr char16_t softHyphen = u'\u00AD';

std::size_t countWords(std::u16string_view text) {
    std::size_t words = 0;
    bool inWord = false;
    for (const char16_t unit : text) {
        const bool separator = separatesWords(unit);
        words += (!separator && !inWord) ? 1 : 0;
        inWord = !separator;
    }
    return words;
}

} // namespace

ReadingDocument::ReadingDocument(std::u16string text, std::string_view language)
    : source_(std::move(text)) {
    const std::u16string_view view = source_;
    sentences_ = SentenceBreaks::ranges(view, SentenceSuppressions::languageOf(language));
    // Counting first costs a fraction of growing the token list step by step.
    tokens_.reserve(countWords(view));

    // One pass over the words, walking the sentence list alongside: a word belongs to the
    // last sentence that starts at or before it.
    std::size_t sentence = 0;
    std::size_t index = 0;
    const std::size_t size = view.size();
    while (index < size) {
        while (index < size && separatesWords(view[index])) {
            ++index;
        }
        if (index == size) {
            break;
        }
        const std::size_t start = index;
        while (index < size && !separatesWords(view[index])) {
            ++index;
        }
        for (const WordPieces::Piece& piece :
             WordPieces::split(view.substr(start, index - start))) {
            const std::size_t pieceStart = start + piece.start;
            const std::size_t length = piece.end - piece.start;
            std::u16string word(view.substr(pieceStart, length));
            std::erase(word, softHyphen);
            if (word.empty()) {
                continue;
            }
            const auto location = static_cast<std::int64_t>(pieceStart);
            while (sentence + 1 < sentences_.size() &&
                   sentences_[sentence + 1].location <= location) {
                ++sentence;
            }
            tokens_.push_back(ReadingToken{
                std::move(word),
                TextRange{location, static_cast<std::int64_t>(length)},
                static_cast<std::int64_t>(sentence),
            });
        }
    }
}

bool ReadingDocument::contains(std::int64_t index) const {
    return index >= 0 && index < static_cast<std::int64_t>(tokens_.size());
}

std::int64_t ReadingDocument::firstTokenOf(std::int64_t sentence, std::int64_t fallback) const {
    const auto found = std::lower_bound(
        tokens_.begin(), tokens_.end(), sentence,
        [](const ReadingToken& token, std::int64_t s) { return token.sentence < s; });
    if (found == tokens_.end() || found->sentence != sentence) {
        return fallback;
    }
    return found - tokens_.begin();
}

std::u16string ReadingDocument::sentenceText(std::int64_t index) const {
    if (!contains(index)) {
        return {};
    }
    const std::int64_t s = tokens_[static_cast<std::size_t>(index)].sentence;
    if (s < 0 || s >= static_cast<std::int64_t>(sentences_.size())) {
        return source_;
    }
    const TextRange range = sentences_[static_cast<std::size_t>(s)];
    const std::u16string_view text = std::u16string_view(source_).substr(
        static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length));
    return std::u16string(CharacterClasses::trimmed(text));
}

bool ReadingDocument::isSentenceEnd(std::int64_t index) const {
    if (!contains(index)) {
        return false;
    }
    const auto i = static_cast<std::size_t>(index);
    if (i + 1 == tokens_.size()) {
        return true;
    }
    return tokens_[i].sentence != tokens_[i + 1].sentence;
}

std::int64_t ReadingDocument::previousSentence(std::int64_t index) const {
    if (!contains(index)) {
        return 0;
    }
    const std::int64_t s = tokens_[static_cast<std::size_t>(index)].sentence;
    const std::int64_t start = firstTokenOf(s, 0);
    if (start < index) {
        return start;
    }
    return firstTokenOf(std::max<std::int64_t>(s - 1, 0), 0);
}

std::int64_t ReadingDocument::nextSentence(std::int64_t index) const {
    if (!contains(index)) {
        return 0;
    }
    const std::int64_t s = tokens_[static_cast<std::size_t>(index)].sentence;
    const auto found = std::upper_bound(
        tokens_.begin(), tokens_.end(), s,
        [](std::int64_t value, const ReadingToken& token) { return value < token.sentence; });
    if (found == tokens_.end()) {
        return static_cast<std::int64_t>(tokens_.size()) - 1;
    }
    return found - tokens_.begin();
}

} // namespace skerra
