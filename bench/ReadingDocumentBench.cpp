// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ReadingDocument.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

namespace {

// Counted in UTF-16 code units, not characters or bytes. Both passages are cut to this length, so
// their timings can be compared.
constexpr std::size_t passageLength = 16000;

// A long English passage of several paragraphs with the usual punctuation, quotations,
// abbreviations, numbers and a few non-ASCII words, repeated up to `passageLength` code
// units.
std::u16string passage() {
    const std::u16string paragraphs =
        u"The harbour town woke slowly that morning. Fishing boats rocked against the pier, "
        u"their ropes creaking in the cold wind, while gulls argued over scraps near the old "
        u"customs house. Mrs. Lindqvist, who had run the caf\u00E9 on the corner for thirty-one "
        u"years, unlocked the door at 6:45 a.m. and set out the chairs \u2014 one by one, as "
        u"always.\n\n"
        u"\u201CYou\u2019re early,\u201D she said to the young man waiting outside. He shrugged, "
        u"pulled his scarf tighter and asked whether the ferry to the skerries still ran on "
        u"Tuesdays. It did, she told him, although the timetable had changed in 2019 (nobody "
        u"quite remembered why) and the first crossing now left at 8:10 instead of 7:30. "
        u"Was he visiting family? Or was he one of those na\u00EFve tourists who believed the "
        u"islands were warm in April?\n\n"
        u"He laughed at that. His r\u00E9sum\u00E9, he explained, listed a degree in marine "
        u"biology from Z\u00FCrich and two summers of fieldwork on seabirds; the research "
        u"station on the outermost island had offered him a six-month contract. \u201CSix "
        u"months,\u201D she repeated, pouring coffee into a chipped blue mug. \u201CThat\u2019s "
        u"a long time to spend with puffins\u2026 and with Dr. Halvorsen.\u201D\n\n"
        u"The station, it turned out, was smaller than the photographs suggested: a red wooden "
        u"house, a boat shed, a weather mast and a greenhouse full of tomatoes that never quite "
        u"ripened. Supplies came every second week, weather permitting. Letters came less "
        u"often. The internet connection \u2014 when it worked \u2014 managed about 2.5 "
        u"megabits per second, which was enough for e-mail but not for much else. \U0001F600 "
        u"Still, he thought, it would do.\n\n"
        u"By noon the wind had dropped. The ferry left on time, carrying eleven passengers, "
        u"four crates of vegetables, a crate of engine parts and one very unhappy cat. Nobody "
        u"spoke much during the crossing; the sea was grey and flat, the sky a shade lighter, "
        u"and the islands rose out of the haze like the backs of sleeping animals. \u201CThere "
        u"it is,\u201D said the skipper at last, pointing. \u201CThe end of the world. Mind the "
        u"step when you get off!\u201D\n\n";
    std::u16string text;
    // Whole copies are appended until the length is reached, so the text is at least passageLength
    // long and the cut below only ever shortens it.
    while (text.size() < passageLength) {
        text += paragraphs;
    }
    std::size_t cut = passageLength;
    // The emoji takes two code units. If the first unit to be dropped is its trail half, the lead
    // half would be left alone at the end, so the cut moves back by one and the passage has 15,999
    // units. Reading text[cut] is valid even when the size equals cut, because a string yields a
    // null character there.
    if (U16_IS_TRAIL(text[cut])) {
        --cut;
    }
    text.resize(cut);
    return text;
}

void ReadingDocumentConstruction(benchmark::State& state) {
    const std::u16string text = passage();
    std::size_t tokens = 0;
    for (auto _ : state) {
        // A new document is built and destroyed in every pass, so the time covers both and nothing
        // is carried over from the pass before.
        const skerra::ReadingDocument document(text);
        tokens = document.tokens().size();
        benchmark::DoNotOptimize(document);
    }
    state.counters["tokens"] = static_cast<double>(tokens);
    // Throughput is in bytes of UTF-16, two per code unit: 16,000 units count as 32,000 bytes per
    // iteration. The other benchmarks here use the same measure.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(ReadingDocumentConstruction)->Unit(benchmark::kMicrosecond);

// A Chinese passage of the same length, cut into words by the dictionary word rules.
void ReadingDocumentConstructionChinese(benchmark::State& state) {
    const std::u16string paragraph =
        u"\u6E2F\u53E3\u5C0F\u9547\u7684\u65E9\u6668\u6765\u5F97\u5F88\u6162\u3002"
        u"\u6E14\u8239\u5728\u7801\u5934\u8FB9\u8F7B\u8F7B\u6447\u6643\uFF0C\u6D77"
        u"\u9E25\u5728\u65E7\u6D77\u5173\u5927\u697C\u9644\u8FD1\u4E89\u62A2\u98DF"
        u"\u7269\u3002\u5979\u95EE\u4ED6\uFF1A\u201C\u4F60\u662F\u6765\u770B\u671B"
        u"\u5BB6\u4EBA\u7684\u5417\uFF1F\u201D\u4ED6\u7B11\u4E86\u7B11\uFF0C\u8BF4"
        u"\u81EA\u5DF1\u5728\u5C9B\u4E0A\u7684\u7814\u7A76\u7AD9\u5DE5\u4F5C\u3002\n\n";
    std::u16string text;
    while (text.size() < passageLength) {
        text += paragraph;
    }
    // No surrogate check is needed as in passage(): every character of this paragraph is a single
    // code unit, so a cut at any position leaves whole characters.
    text.resize(passageLength);
    std::size_t tokens = 0;
    for (auto _ : state) {
        // The language is given here, while the English benchmark leaves it at its default.
        const skerra::ReadingDocument document(text, "zh");
        tokens = document.tokens().size();
        benchmark::DoNotOptimize(document);
    }
    state.counters["tokens"] = static_cast<double>(tokens);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(ReadingDocumentConstructionChinese)->Unit(benchmark::kMicrosecond);

// The reference: ICU's sentence and word break iterators (built once, outside the loop) run
// over every boundary of the same text.
void SentenceAndWordBreakIterators(benchmark::State& state) {
    const std::u16string text = passage();
    UErrorCode status = U_ZERO_ERROR;
    // Both factories share one status. ICU calls return at once when the status they receive
    // already holds a failure, so a single check after the second call covers both.
    std::unique_ptr<icu::BreakIterator> sentences(
        icu::BreakIterator::createSentenceInstance(icu::Locale::getRoot(), status));
    std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    // Returning before the loop is allowed once SkipWithError has been called. Without this check
    // a null iterator could be used below.
    if (U_FAILURE(status)) {
        state.SkipWithError("ICU break iterators unavailable");
        return;
    }
    for (auto _ : state) {
        // A UText on the stack must start from this initializer, because the open call inspects
        // the struct before filling it.
        UText ut = UTEXT_INITIALIZER;
        utext_openUChars(&ut, text.data(), static_cast<int64_t>(text.size()), &status);
        // Each iterator keeps its own shallow clone of the UText, which is why it can be closed
        // before the iteration starts. The characters are not copied, so text must outlive the
        // loop. Setting the text again in every pass also makes the iterators start afresh.
        sentences->setText(&ut, status);
        words->setText(&ut, status);
        utext_close(&ut);
        int32_t boundaries = 0;
        // first() returns the boundary at 0, which is counted too, so each iterator adds one more
        // than its number of segments: "Hi." has word boundaries 0, 2 and 3 for two segments.
        for (int32_t b = sentences->first(); b != icu::BreakIterator::DONE; b = sentences->next()) {
            ++boundaries;
        }
        for (int32_t b = words->first(); b != icu::BreakIterator::DONE; b = words->next()) {
            ++boundaries;
        }
        // The sum has no other use. Keeping it observable stops the two walks from being optimized
        // away.
        benchmark::DoNotOptimize(boundaries);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size() * sizeof(char16_t)));
}
BENCHMARK(SentenceAndWordBreakIterators)->Unit(benchmark::kMicrosecond);

} // namespace
