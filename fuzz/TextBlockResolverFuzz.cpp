// SPDX-License-Identifier: GPL-3.0-or-later
// Paragraphs, fields and selections cut out of any text value: every block is the source's
// text at its range and within the promised lengths.
#include "FuzzInput.h"
#include "skerra/core/TextBlockResolver.h"

using namespace skerra;

namespace {

// Cuts one fuzzed text into a paragraph, lists of paragraphs, a selection and a single-line field,
// and checks whatever comes back. The input yields two numbers and then the text; the numbers
// serve as index and length, and again as the coordinates of a point. Blocks go through one shared
// check of range, text and length, while the selection and the field are bare strings and are
// checked where they are cut. An absent result is accepted in each case.
void checkBlock(const TextBlock& block, const std::u16string& source) {
    fuzz::check(block.range.location >= 0 && block.range.length >= 0 &&
                    block.range.end() <= static_cast<std::int64_t>(source.size()),
                "a block lies inside the source");
    fuzz::check(source.substr(static_cast<std::size_t>(block.range.location),
                              static_cast<std::size_t>(block.range.length)) == block.text,
                "a block's text is the source at its range");
    fuzz::check(static_cast<std::int64_t>(block.text.size()) <= TextBlockResolver::maximumLength,
                "a block is no longer than the longest paragraph");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input = fuzz::bytes(data, size);
    const std::int64_t index = fuzz::takeIndex(input);
    const std::int64_t length = fuzz::takeIndex(input);
    const std::u16string source = fuzz::text(input);

    if (const auto block = TextBlockResolver::paragraph(source, index)) {
        checkBlock(*block, source);
        fuzz::check(!block->text.empty(), "a paragraph is not blank");
    }
    // The range is not fitted to the text here, so the resolver has to cope with whatever two
    // numbers the input gives.
    const TextRange range{index, length};
    // The first pass asks without a range, the second with one; the limit of 8 holds for both.
    for (const auto& intersecting : {std::optional<TextRange>(), std::optional(range)}) {
        const auto blocks = TextBlockResolver::paragraphs(source, intersecting, 8);
        if (!blocks) {
            continue;
        }
        fuzz::check(blocks->size() <= 8, "no more paragraphs than the limit");
        std::int64_t previousEnd = 0;
        for (const TextBlock& block : *blocks) {
            checkBlock(block, source);
            // After a block covering 0 to 5, the next may start at 5 or later, but not at 4.
            fuzz::check(block.range.location >= previousEnd, "paragraphs in text order");
            previousEnd = block.range.end();
        }
    }
    if (const auto selected = TextBlockResolver::selectedText(source, range)) {
        fuzz::check(static_cast<std::int64_t>(selected->size()) <=
                        TextBlockResolver::maximumSelectionLength,
                    "a selection is no longer than the longest selection");
        fuzz::check(selected->find(u'\0') == std::u16string::npos, "a selection holds no NUL");
    }
    // The bounds are fixed while the point varies: 100, 10 lies inside them and 500, 10 does not.
    const Rect bounds{{0, 0}, {400, 24}};
    const Point point{static_cast<double>(index), static_cast<double>(length)};
    if (const auto field = TextBlockResolver::singleLineField(source, bounds, point)) {
        fuzz::check(!field->empty() && field->find(u'\n') == std::u16string::npos,
                    "a field is one line that is not blank");
    }
    return 0;
}
