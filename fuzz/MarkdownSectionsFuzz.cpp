// SPDX-License-Identifier: GPL-3.0-or-later
// Markdown headings and sections of any text value: headings in order with valid levels,
// sections inside the text and within the promised length.
#include "FuzzInput.h"
#include "skerra/core/MarkdownSections.h"

using namespace skerra;

// The end of the input is read first: takeIndex() removes up to two bytes, then the lowest bit of
// the last byte left chooses `enclosing`. That byte is not removed, so it also belongs to the
// text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::bytes(data, size);
    const std::int64_t index = fuzz::takeIndex(input);
    const bool enclosing = !input.empty() && (static_cast<unsigned char>(input.back()) & 1) != 0;
    const std::u16string source = fuzz::text(input);
    const auto length = static_cast<std::int64_t>(source.size());

    const auto headings = MarkdownSections::headings(source);
    // Starting at -1 lets a heading at position 0 pass the strict comparison, which also rejects
    // two headings at the same position.
    std::int64_t previousStart = -1;
    for (const auto& heading : headings) {
        fuzz::check(heading.level >= 1 && heading.level <= 6, "heading levels are 1 to 6");
        fuzz::check(heading.range.location > previousStart, "headings in text order");
        fuzz::check(heading.range.location >= 0 && heading.range.end() <= length,
                    "a heading lies inside the text");
        previousStart = heading.range.location;
    }

    // Sections are asked for without a title and, when there are headings, with the first one's
    // title, each with and without a position: up to four calls per input.
    std::vector<std::optional<std::u16string>> matchings{std::nullopt};
    if (!headings.empty()) {
        matchings.emplace_back(headings.front().title);
    }
    for (const auto& matching : matchings) {
        for (const auto& at : {std::optional<std::int64_t>(), std::optional(index)}) {
            const auto section = MarkdownSections::section(source, at, matching, enclosing);
            // Finding no section is a valid answer, even for a title taken from the text.
            if (!section) {
                continue;
            }
            fuzz::check(!section->text.empty() && section->text.size() <= 16'000,
                        "a section is not empty and not longer than 16,000 code units");
            fuzz::check(section->range.location >= 0 && section->range.end() <= length,
                        "a section lies inside the text");
            // The range check above must come first: substr() throws when the start lies beyond
            // the text.
            const std::u16string span =
                source.substr(static_cast<std::size_t>(section->range.location),
                              static_cast<std::size_t>(section->range.length));
            // Searched for rather than compared, because the span may hold more around the trimmed
            // text.
            fuzz::check(span.find(section->text) != std::u16string::npos,
                        "a section's text is its span trimmed");
        }
    }
    return 0;
}
