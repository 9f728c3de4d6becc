// SPDX-License-Identifier: GPL-3.0-or-later
// The reading document of any text an application hands over, in one of several languages:
// its promises about tokens and sentence steps hold, and no position is out of its answers'
// range.
#include "FuzzInput.h"
#include "skerra/core/ReadingDocument.h"

#include <array>
#include <string>

using namespace skerra;

// Builds a reading document from fuzzed text and a language picked by the same input, then holds
// its answers against that text. The input is used up in order: an index picks the language, and
// the remainder becomes the source. One walk compares each token with the source and with the
// token before it; a second loop then asks about positions at, between and beyond the ends.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::bytes(data, size);
    static constexpr std::array<std::string_view, 7> languages{"",   "de", "en-GB",        "zh",
                                                               "th", "ar", "x-invalid-tag"};
    // The offset is added before the cast, so small negative indices stay small: -1 gives 15, and
    // 15 % 7 picks "de". The remainder keeps even a wrapped value inside the array.
    const auto language =
        languages[static_cast<std::size_t>(fuzz::takeIndex(input) + 16) % languages.size()];
    const std::u16string source = fuzz::text(input);
    const ReadingDocument document(source, language);
    fuzz::check(document.source() == source, "the source is kept as passed in");

    const auto& tokens = document.tokens();
    const auto count = static_cast<std::int64_t>(tokens.size());
    std::int64_t previousEnd = 0;
    std::int64_t previousSentence = 0;
    for (const ReadingToken& token : tokens) {
        fuzz::check(!token.text.empty(), "tokens are not empty");
        // Tokens may touch but not overlap. Starting from 0 also rules out a negative first
        // location. Both bounds come before the slice below, because substr throws when its start
        // lies past the end.
        fuzz::check(token.range.location >= previousEnd, "tokens increase without overlap");
        fuzz::check(token.range.end() <= static_cast<std::int64_t>(source.size()),
                    "tokens lie inside the source");
        // Soft hyphens are the one thing a word leaves out of its source.
        std::u16string read = source.substr(static_cast<std::size_t>(token.range.location),
                                            static_cast<std::size_t>(token.range.length));
        std::erase(read, u'\u00AD');
        fuzz::check(read == token.text,
                    "a token's text is the source at its range, without soft hyphens");
        fuzz::check(token.sentence >= previousSentence, "sentence numbers never decrease");
        previousEnd = token.range.end();
        previousSentence = token.sentence;
    }
    // With five tokens this asks about -1, 0, 2, 4, 5 and 2^62. Out-of-range positions only have
    // to be answered without failing; the steps are held to a range only when the index names a
    // token.
    for (const std::int64_t index :
         {std::int64_t{-1}, std::int64_t{0}, count / 2, count - 1, count, std::int64_t{1} << 62}) {
        (void)document.sentenceText(index);
        (void)document.isSentenceEnd(index);
        if (index >= 0 && index < count) {
            const std::int64_t back = document.previousSentence(index);
            const std::int64_t forward = document.nextSentence(index);
            fuzz::check(back >= 0 && back <= index, "a step back lands at or before the token");
            fuzz::check(forward >= index && forward < count,
                        "a step forward lands at or after the token, inside the document");
        }
    }
    if (count > 0) {
        fuzz::check(document.isSentenceEnd(count - 1), "the last token ends its sentence");
    }
    return 0;
}
