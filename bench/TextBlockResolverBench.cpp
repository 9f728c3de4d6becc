// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/TextBlockResolver.h"

#include <benchmark/benchmark.h>
#include <string>

namespace skerra {
namespace {

constexpr std::u16string_view sentence =
    u"The quick brown fox jumps over the lazy dog while the reader keeps its steady pace. ";

// Paragraphs of about 340 code units separated by blank lines, filling `size` units.
std::u16string prose(std::size_t size) {
    std::u16string text;
    text.reserve(size + 400);
    while (text.size() < size) {
        for (int i = 0; i < 4; ++i) {
            text += sentence;
        }
        text += u"\n\n";
    }
    text.resize(size);
    return text;
}

// 64 short paragraphs with blank lines of tabs and spaces filling the rest of `size` units:
// the limit is never reached, so every separator of the text has to be found.
std::u16string paddedParagraphs(std::size_t size) {
    const std::u16string_view blank = u"\n \t \n";
    const std::size_t gap = (size - 64 * sentence.size()) / 64;
    std::u16string text;
    text.reserve(size + 64);
    for (int i = 0; i < 64; ++i) {
        text += sentence;
        const std::size_t target = static_cast<std::size_t>(i + 1) * (sentence.size() + gap);
        while (text.size() + blank.size() <= target) {
            text += blank;
        }
    }
    return text;
}

// Line feeds each followed by a long run of spaces and no second line feed: no separator at
// all, so the single span (far over the paragraph length) is known only at the end.
std::u16string indentedLines(std::size_t size) {
    std::u16string text;
    text.reserve(size + 256);
    while (text.size() < size) {
        text += u'\n';
        text.append(200, u' ');
        text += u'x';
    }
    text.resize(size);
    return text;
}

void paragraphsOfPaddedText(benchmark::State& state) {
    const std::u16string text = paddedParagraphs(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto blocks = TextBlockResolver::paragraphs(text, std::nullopt, 64);
        if (!blocks || blocks->size() != 64) {
            state.SkipWithError("expected 64 paragraphs");
            break;
        }
        benchmark::DoNotOptimize(blocks);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

void paragraphsInRangeNearEnd(benchmark::State& state) {
    const std::u16string text = prose(static_cast<std::size_t>(state.range(0)));
    // A visible range of about three paragraphs, 2000 units before the end.
    const TextRange visible{state.range(0) - 2000, 900};
    for (auto _ : state) {
        auto blocks = TextBlockResolver::paragraphs(text, visible, 64);
        if (!blocks || blocks->size() < 3) {
            state.SkipWithError("expected the visible paragraphs");
            break;
        }
        benchmark::DoNotOptimize(blocks);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

void paragraphsWithoutSeparators(benchmark::State& state) {
    const std::u16string text = indentedLines(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto blocks = TextBlockResolver::paragraphs(text, std::nullopt, 64);
        if (blocks) {
            state.SkipWithError("expected an over-long paragraph");
            break;
        }
        benchmark::DoNotOptimize(blocks);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

void paragraphNearEnd(benchmark::State& state) {
    const std::u16string text = prose(static_cast<std::size_t>(state.range(0)));
    const std::int64_t index = state.range(0) - 1000;
    for (auto _ : state) {
        auto block = TextBlockResolver::paragraph(text, index);
        if (!block) {
            state.SkipWithError("expected a paragraph");
            break;
        }
        benchmark::DoNotOptimize(block);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 2);
}

BENCHMARK(paragraphsOfPaddedText)->Arg(250'000)->Arg(1'000'000)->Complexity(benchmark::oN);
BENCHMARK(paragraphsInRangeNearEnd)->Arg(250'000)->Arg(1'000'000)->Complexity(benchmark::oN);
BENCHMARK(paragraphsWithoutSeparators)->Arg(250'000)->Arg(1'000'000)->Complexity(benchmark::oN);
BENCHMARK(paragraphNearEnd)->Arg(250'000)->Arg(1'000'000)->Complexity(benchmark::oN);

} // namespace
} // namespace skerra
