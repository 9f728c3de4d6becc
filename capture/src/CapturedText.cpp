// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/CapturedText.h"

#include <algorithm>

namespace skerra {

// Builds the captured text and derives its reading scope from the method name, where an exact
// match on selected text comes first, then any name containing section, and unknown names fall
// back to paragraph.
ReadingScope scopeForMethod(std::string_view method) {
    if (method == "selected text") {
        return ReadingScope::selection;
    }
    if (method.find("section") != std::string_view::npos) {
        return ReadingScope::section;
    }
    if (method == "paragraph stack") {
        return ReadingScope::context;
    }
    return ReadingScope::paragraph;
}

CapturedText captured(std::u16string text, Rect bounds, std::int32_t processID, std::string method,
                      std::int64_t blockCount) {
    // Replacing rather than removing keeps the length unchanged.
    std::replace(text.begin(), text.end(), u'\0', u' ');
    // Computed before method is moved into the result.
    const ReadingScope scope = scopeForMethod(method);
    return CapturedText{std::move(text), bounds,     processID, std::move(method),
                        scope,           blockCount, {},        {}};
}

} // namespace skerra
