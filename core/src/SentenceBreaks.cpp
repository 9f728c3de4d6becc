// SPDX-License-Identifier: GPL-3.0-or-later
#include "SentenceBreaks.h"

#include "BreakIteratorLease.h"
#include "SentenceSuppressions.h"
#include "skerra/core/CharacterClasses.h"
#include "skerra/core/Utf16.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace skerra::SentenceBreaks {

namespace {

// The sentence rules of one language and its abbreviations.
//
// ICU's FilteredBreakIterator applies the same lists, but in ICU 72 it matches any tail of
// the text before a break, so German "kam." counts as the abbreviation "am.", while entries
// with inner full stops ("U.S.", "e.g.") or with a longer sibling ("z." beside "Z. B.") are
// missed. So the lists are applied here, to whole words.
struct Segmenter {
    std::unique_ptr<icu::BreakIterator> rules;
    std::set<std::u16string, std::less<>> abbreviations;
    std::set<std::size_t> lengths;
};

std::unique_ptr<Segmenter> build(const std::string& language) {
    auto segmenter = std::make_unique<Segmenter>();
    UErrorCode status = U_ZERO_ERROR;
    segmenter->rules.reset(
        icu::BreakIterator::createSentenceInstance(icu::Locale(language.c_str()), status));
    if (U_FAILURE(status)) {
        segmenter->rules.reset();
    }
    for (std::u16string& entry : SentenceSuppressions::forLanguage(language)) {
        segmenter->lengths.insert(entry.size());
        segmenter->abbreviations.insert(std::move(entry));
    }
    return segmenter;
}

// Building a sentence iterator costs far more than segmenting a passage, so each thread
// keeps one per language.
Segmenter& segmenterFor(const std::string& language) {
    thread_local std::map<std::string, std::unique_ptr<Segmenter>, std::less<>> segmenters;
    auto found = segmenters.find(language);
    if (found == segmenters.end()) {
        found = segmenters.emplace(language, build(language)).first;
    }
    return *found->second;
}

bool startsWord(std::u16string_view text, std::size_t position) {
    if (position == 0) {
        return true;
    }
    std::size_t before = position - 1;
    if (before > 0 && U16_IS_TRAIL(text[before]) && U16_IS_LEAD(text[before - 1])) {
        --before;
    }
    const auto c = static_cast<UChar32>(Utf16::codePointAt(text, before));
    // A letter, mark or digit before it makes it the tail of a longer word.
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) == 0;
}

// Whether the text before the break at `position` ends with a whole-word abbreviation.
bool followsAbbreviation(const Segmenter& segmenter, std::u16string_view text,
                         std::size_t position) {
    std::size_t end = position;
    while (end > 0 && CharacterClasses::isWhiteSpaceOrLineBreak(text[end - 1])) {
        --end;
    }
    for (const std::size_t length : segmenter.lengths) {
        if (length > end) {
            break;
        }
        const std::size_t start = end - length;
        if (segmenter.abbreviations.contains(text.substr(start, length)) &&
            startsWord(text, start)) {
            return true;
        }
    }
    return false;
}

std::vector<int32_t> breaksOf(icu::BreakIterator& iterator, std::u16string_view text) {
    std::vector<int32_t> breaks;
    if (!setIteratorText(iterator, text)) {
        return breaks;
    }
    for (int32_t b = iterator.first(); b != icu::BreakIterator::DONE; b = iterator.next()) {
        breaks.push_back(b);
    }
    setIteratorText(iterator, {});
    return breaks;
}

} // namespace

std::vector<TextRange> ranges(std::u16string_view text, std::string_view language) {
    std::vector<TextRange> sentences;
    if (text.empty()) {
        return sentences;
    }
    const auto whole = TextRange{0, static_cast<std::int64_t>(text.size())};
    const Segmenter& segmenter = segmenterFor(std::string(language));
    if (!segmenter.rules || text.size() > std::numeric_limits<int32_t>::max()) {
        sentences.push_back(whole);
        return sentences;
    }
    const std::vector<int32_t> breaks = breaksOf(*segmenter.rules, text);
    if (breaks.size() < 2) {
        sentences.push_back(whole);
        return sentences;
    }
    std::int64_t start = 0;
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        const auto position = static_cast<std::size_t>(breaks[i]);
        if (i + 1 < breaks.size() && followsAbbreviation(segmenter, text, position)) {
            continue;
        }
        sentences.push_back(TextRange{start, static_cast<std::int64_t>(position) - start});
        start = static_cast<std::int64_t>(position);
    }
    return sentences;
}

} // namespace skerra::SentenceBreaks
