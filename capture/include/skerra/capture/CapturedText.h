// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/ReadingScope.h"
#include "skerra/core/Geometry.h"

#include <cstdint>
#include <string>

namespace skerra {

// One captured passage. Made only through `captured`, which derives the scope from the
// method and turns every U+0000 into a space.
struct CapturedText {
    std::u16string text;
    Rect bounds;
    std::int32_t processID = 0;
    std::string method;
    ReadingScope scope = ReadingScope::paragraph;
    std::int64_t blockCount = 1;
    // The application's accessible name ("LibreOffice", "Firefox"); empty when it has none.
    std::u16string applicationName;
    // The language tag the application gives for the text ("de", "en-US"); empty when it
    // gives none, and the reader then uses the user's locale.
    std::string language;

    friend bool operator==(const CapturedText&, const CapturedText&) = default;
};

// "selected text" reads as a selection, any method naming a section as a section,
// "paragraph stack" as context, every other method as a paragraph.
ReadingScope scopeForMethod(std::string_view method);

CapturedText captured(std::u16string text, Rect bounds, std::int32_t processID, std::string method,
                      std::int64_t blockCount);

} // namespace skerra
