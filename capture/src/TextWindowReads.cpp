// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextWindowReads.h"

#include "CaptureLimits.h"
#include "skerra/core/AccessibilityText.h"

#include <algorithm>
#include <string>

namespace skerra::TextWindowReads {

// A length that is missing or not a number counts as not long, and so does one exactly at the
// limit.
bool isLong(ElementAccess& access, const ax::Element& element) {
    const auto length = access.attribute(element, ax::Attribute::numberOfCharacters);
    const double* count = length ? std::get_if<double>(&*length) : nullptr;
    return count != nullptr && *count > static_cast<double>(CaptureLimits::windowedTextLength);
}

// Reads text around `index` and lets `settles` judge it, doubling the reach on each side that
// needs more. It gives nullopt when a read fails or a side that needs more has used up its reach.
std::optional<TextWindow> around(ElementAccess& access, const ax::Element& element,
                                 std::int64_t index, const Settles& settles) {
    std::int64_t before = CaptureLimits::firstWindowReach;
    std::int64_t after = CaptureLimits::firstWindowReach;
    while (true) {
        const std::int64_t from = std::max<std::int64_t>(index - before, 0);
        // With a reach of 200, index 1000 asks for 400 units from 800, while index 100 asks for
        // 300 from 0.
        const TextRange asked{from, index + after - from};
        const auto read =
            access.parameter(element, ax::Attribute::stringForRange, ax::Value{asked});
        const auto* text = read ? std::get_if<std::u16string>(&*read) : nullptr;
        if (text == nullptr) {
            return std::nullopt;
        }
        // Fewer units than asked for mean that the text ended inside the window.
        TextWindow window{AccessibilityText::normalizeNullCells(*text), from, from == 0,
                          static_cast<std::int64_t>(text->size()) < asked.length};
        const Need need = settles(window);
        if (!need.before && !need.after) {
            access.recorder().note("text read around index " + std::to_string(index) + ": " +
                                   std::to_string(window.text.size()) + " code units");
            return window;
        }
        // The reach is tested before doubling, so the last window may pass the limit: with a limit
        // of 1000, 300 grows to 600 and 1200, then stops.
        if ((need.before && before >= CaptureLimits::windowReach) ||
            (need.after && after >= CaptureLimits::windowReach)) {
            return std::nullopt;
        }
        before = need.before ? before * 2 : before;
        after = need.after ? after * 2 : after;
    }
}

} // namespace skerra::TextWindowReads
