// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/CharacterSearch.h"
#include "skerra/core/PageParagraphs.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

// A page of `lineCount` printed lines: justified body text 19 high every 21 points, a
// heading and a gap every twelve lines, and hyphenated line ends.
struct DensePage {
    std::u16string text;
    std::vector<skerra::PageLine> lines;

    explicit DensePage(int lineCount) {
        double y = 60;
        for (int i = 0; i < lineCount; ++i) {
            const bool heading = i % 12 == 0;
            const std::u16string line =
                heading ? u"Weather observations"
                        : u"Observations are made at eight, at two and at eight in the eve-";
            const double height = heading ? 28 : 19;
            lines.push_back(
                {{static_cast<std::int64_t>(text.size()), static_cast<std::int64_t>(line.size())},
                 skerra::Rect{87, y, heading ? 260.0 : 438.0, height}});
            text += line + u"\n";
            y += heading ? 34 : (i % 12 == 11 ? 31 : 21.3);
        }
    }
};

void pageParagraphs(benchmark::State& state) {
    const DensePage page(static_cast<int>(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state) {
        const auto paragraphs = skerra::PageParagraphs::paragraphs(page.text, page.lines);
        found = paragraphs.size();
        benchmark::DoNotOptimize(paragraphs.data());
    }
    state.counters["paragraphs"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The bisection over character boxes in a text of a million code units: the boxes asked for
// are what a capture pays in round trips.
void characterSearch(benchmark::State& state) {
    constexpr std::int64_t length = 1'000'000;
    constexpr std::int64_t perLine = 80;
    int asked = 0;
    const auto box = [&](std::int64_t offset) {
        ++asked;
        const auto line = static_cast<double>(offset / perLine);
        const auto column = static_cast<double>(offset % perLine);
        return std::optional<skerra::Rect>(skerra::Rect{8 * column, 20 * line, 8, 20});
    };
    for (auto _ : state) {
        asked = 0;
        benchmark::DoNotOptimize(
            skerra::CharacterSearch::offsetAt({8 * 41 + 2, 20 * 7777 + 2}, length, box));
    }
    state.counters["boxes"] = asked;
}

} // namespace

BENCHMARK(pageParagraphs)->Arg(60)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(characterSearch)->Unit(benchmark::kMicrosecond);
