// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skerra::atspi {

// How a toolkit counts the offsets of its Text interface.
enum class OffsetUnits {
    codePoints, // GTK, Chromium and most toolkits
    utf16,      // Qt
    // Gecko: UTF-16 code units, and the text it returns has a U+FEFF after every character
    // outside the Basic Multilingual Plane, so that those offsets are code points of it.
    utf16WithMarks,
};

// A text as a toolkit returned it (UTF-8), held as UTF-16, with its offsets mapped to and from
// UTF-16 indices of that UTF-16 text. Gecko's inserted U+FEFF marks are not part of the text,
// and neither are the characters at `dropped` (toolkit offsets, ascending): a dropped offset
// maps to the index of the character after it. A line feed is added before each offset of
// `lineFeedsBefore` (ascending); its index maps to the offset before it.
class ToolkitText {
public:
    ToolkitText() = default;
    ToolkitText(std::string_view utf8, OffsetUnits units,
                const std::vector<std::int64_t>& dropped = {},
                const std::vector<std::int64_t>& lineFeedsBefore = {});

    const std::u16string& text() const { return text_; }
    // The number of offsets the toolkit counts for the text.
    std::int64_t offsetCount() const { return offsetCount_; }

    // The UTF-16 index of a toolkit offset in [0, offsetCount()]; absent outside.
    std::optional<std::int64_t> toUtf16(std::int64_t offset) const;
    // The toolkit offset of a UTF-16 index in [0, text().size()]; an index inside a surrogate
    // pair maps to the offset of the pair (of its second half for Gecko). Absent outside.
    std::optional<std::int64_t> fromUtf16(std::int64_t index) const;

private:
    std::u16string text_;
    std::int64_t offsetCount_ = 0;
    // The UTF-16 index of each toolkit offset (offsetCount_ + 1 entries); empty when the two
    // are the same.
    std::vector<std::int64_t> utf16OfOffset_;
};

} // namespace skerra::atspi
