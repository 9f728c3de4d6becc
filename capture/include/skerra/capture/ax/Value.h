// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/ax/Element.h"
#include "skerra/core/ElementRole.h"
#include "skerra/core/Geometry.h"
#include "skerra/core/TextRange.h"

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace skerra::ax {

// An opaque text-marker range: the capture only passes it back to the element it came
// from, unchanged.
struct MarkerRange {
    std::string token;
    friend bool operator==(const MarkerRange&, const MarkerRange&) = default;
};

// The paragraph style carried by an attributed string; only its header level matters.
struct ParagraphStyle {
    std::int64_t headerLevel = 0;
    friend bool operator==(const ParagraphStyle&, const ParagraphStyle&) = default;
};

// The value of one attribute of an attributed-string run.
using TextAttributeValue = std::variant<double, std::u16string, ParagraphStyle>;

// A string with attribute runs. Runs are ranges of UTF-16 code units of `string`.
struct AttributedString {
    struct Run {
        TextRange range;
        std::map<std::string, TextAttributeValue> attributes;
        friend bool operator==(const Run&, const Run&) = default;
    };

    // Run attribute names are the toolkit's own free text; a backend that knows a run's
    // heading level gives it under this name.
    static constexpr const char* headingLevelKey = "AXHeadingLevel";

    std::u16string string;
    std::vector<Run> runs;

    // The attributes of the character at `index`: those of the first run holding it.
    const std::map<std::string, TextAttributeValue>* attributesAt(std::int64_t index) const {
        for (const Run& run : runs) {
            if (run.range.location <= index && index < run.range.end()) {
                return &run.attributes;
            }
        }
        return nullptr;
    }

    friend bool operator==(const AttributedString&, const AttributedString&) = default;
};

// A value as the accessibility service returns it. Points, sizes, rectangles and ranges
// are the packed kinds; a packed value unpacks only as its own kind.
using Value = std::variant<std::u16string,       // string
                           double,               // number
                           bool,                 // boolean (also a number to readers)
                           Element,              // element
                           std::vector<Element>, // list of elements
                           Point,                // packed point
                           Size,                 // packed size
                           Rect,                 // packed rectangle
                           TextRange,            // packed character range
                           MarkerRange,          // opaque marker range
                           AttributedString,
                           ElementRole,     // "AXRole"
                           ElementSubrole>; // "AXSubrole"

} // namespace skerra::ax
