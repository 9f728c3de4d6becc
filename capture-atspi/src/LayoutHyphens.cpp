// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayoutHyphens.h"

#include "skerra/core/Utf16.h"

namespace skerra::atspi {

namespace {

// Hyphens asked about in one text: each costs a request.
constexpr int hyphenBudget = 32;

bool isLetterAt(const std::u16string& text, std::size_t index) {
    // An index past the end counts as no letter, so a hyphen that ends the text is passed over.
    return index < text.size() && g_unichar_isalpha(Utf16::codePointAt(text, index, nullptr));
}

bool isLetterBefore(const std::u16string& text, std::size_t index) {
    if (index == 0) {
        return false;
    }
    // The character before: one unit back, or two for the second half of a surrogate pair.
    std::size_t start = index - 1;
    if (start > 0 && text[start] >= 0xDC00 && text[start] <= 0xDFFF) {
        --start;
    }
    return isLetterAt(text, start);
}

} // namespace

std::vector<std::int64_t> layoutHyphens(AtspiCalls& calls, AtspiText* textInterface,
                                        const ToolkitText& content) {
    std::vector<std::int64_t> hyphens;
    const std::u16string& text = content.text();
    int budget = hyphenBudget;
    // Searching from the front is what makes the resulting offsets ascend.
    for (std::size_t i = text.find(u'-'); i != std::u16string::npos && budget > 0;
         i = text.find(u'-', i + 1)) {
        // Tested before the budget is touched: the hyphen in "10-20" costs no request.
        if (!isLetterBefore(text, i) || !isLetterAt(text, i + 1)) {
            continue;
        }
        // The search counts UTF-16 units, the toolkit its own offsets, so the index is converted
        // before asking.
        const auto offset = content.fromUtf16(static_cast<std::int64_t>(i));
        if (!offset) {
            continue;
        }
        --budget;
        ErrorSlot error;
        gint start = 0;
        gint end = 0;
        const HashTablePtr attributes(calls.text_get_attribute_run(
            textInterface, static_cast<gint>(*offset), FALSE, &start, &end, error.out()));
        if (error) {
            // Hyphens already found are dropped too, so a caller does not get a partial list.
            return {};
        }
        // The run's end is exclusive: a hyphen at offset 5 counts when its run is 5 to 6. The one
        // in "well-known", at offset 4 in a run from 0 to 10, does not.
        if (start == *offset && end == *offset + 1) {
            hyphens.push_back(*offset);
        }
    }
    return hyphens;
}

} // namespace skerra::atspi
