// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/MarkdownSections.h"

#include <benchmark/benchmark.h>
#include <cstddef>
#include <string>

namespace {

// A Markdown document of exactly `length` code units: chapters with ATX and setext
// headings, paragraphs, lists and fenced code blocks whose comments look like headings.
std::u16string markdownDocument(std::size_t length) {
    std::u16string text;
    // The loop overshoots by less than one chapter, which is well under 4096 units, so the text
    // never has to be reallocated.
    text.reserve(length + 4096);
    const std::u16string paragraph =
        u"Reading one word at a time keeps the eye still, so the text comes to the reader "
        u"instead of the reader travelling along the line. Long words stay a little longer, "
        u"and a full stop earns a short pause before the next sentence begins.\n";
    for (std::size_t chapter = 0; text.size() < length; ++chapter) {
        // One digit only, so chapter 12 is numbered 2 and every chapter has the same length.
        const std::u16string number = std::u16string(1, static_cast<char16_t>(u'0' + chapter % 10));
        text += u"# Chapter " + number + u"\n\n";
        text += paragraph + paragraph + u"\n";
        text += u"## Background " + number + u" ##\n\n" + paragraph + u"\n";
        text += u"- first point of the list\n- second point, with `code`\n- third point\n\n";
        // Outside the fence both the # line and the title above --- would be headings, so a search
        // that ignores fences finds too many.
        text += u"```sh\n# not a heading: a shell comment\nmake -j2 && ctest\n"
                u"Title inside code\n---\n```\n\n";
        text += u"Setext section " + number + u"\n--------------\n\n" + paragraph + u"\n";
        text += u"### Details\n\n" + paragraph;
        // A fence of four tildes is not closed by three, so the # line after ~~~ is still code.
        text += u"~~~~\n~~~\n# still code\n~~~~\n\n";
        text += u"    # indented code, not a heading\n\n";
        text += u"Summary " + number + u"\n=========\n\n" + paragraph + u"\n";
    }
    // The cut may fall inside a heading or an open fence. It cannot split a character, since the
    // text is ASCII.
    text.resize(length);
    return text;
}

void markdownHeadings(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::u16string text = markdownDocument(length);
    std::size_t found = 0;
    for (auto _ : state) {
        const auto headings = skerra::MarkdownSections::headings(text);
        found = headings.size();
        benchmark::DoNotOptimize(headings.data());
    }
    state.counters["headings"] = static_cast<double>(found);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // The length is the N of the linear fit requested at registration, which needs the runs at
    // more than one length.
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(markdownHeadings)
    ->Arg(250'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
