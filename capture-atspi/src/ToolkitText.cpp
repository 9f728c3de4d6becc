// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/ToolkitText.h"

#include "skerra/core/Utf16.h"

#include <algorithm>

namespace skerra::atspi {

namespace {

// Converts toolkit text to UTF-16 and maps positions both ways between toolkit offsets and UTF-16
// indices. The constructor fills a table with the index of each offset and one more entry for the
// end; toUtf16 reads it directly and fromUtf16 searches it. An empty table means that both counts
// agree.
constexpr char16_t insertedMark = u'\uFEFF';

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

} // namespace

ToolkitText::ToolkitText(std::string_view utf8, OffsetUnits units,
                         const std::vector<std::int64_t>& dropped,
                         const std::vector<std::int64_t>& lineFeedsBefore) {
    const std::u16string raw = Utf16::fromUtf8(utf8);
    const bool astral = std::any_of(raw.begin(), raw.end(), isHighSurrogate);
    if (dropped.empty() && lineFeedsBefore.empty() && (!astral || units == OffsetUnits::utf16)) {
        // Without characters outside the BMP, code points and UTF-16 units are the same.
        text_ = raw;
        offsetCount_ = static_cast<std::int64_t>(text_.size());
        return;
    }
    text_.reserve(raw.size());
    utf16OfOffset_.reserve(raw.size() + 1);
    bool afterAstral = false;
    std::int64_t offset = 0;
    for (std::size_t i = 0; i < raw.size(); ++offset) {
        std::size_t units16 = 1;
        if (units != OffsetUnits::utf16) {
            Utf16::codePointAt(raw, i, &units16);
        }
        // The feed goes in before the index is taken, so the offset points at its own character: a
        // feed before offset 1 of "ab" gives the table 0, 2, 3. Both lists must be sorted for the
        // binary searches.
        if (std::binary_search(lineFeedsBefore.begin(), lineFeedsBefore.end(), offset)) {
            text_.push_back(u'\n');
        }
        const auto here = static_cast<std::int64_t>(text_.size());
        if (units == OffsetUnits::utf16WithMarks && afterAstral && raw[i] == insertedMark) {
            // The mark holds the offset of the second half of the pair before it.
            utf16OfOffset_.push_back(here - 1);
            // Cleared so that a second mark in a row counts as text.
            afterAstral = false;
            i += units16;
            continue;
        }
        utf16OfOffset_.push_back(here);
        afterAstral = units16 == 2;
        // A dropped character keeps its offset but adds no text: dropping offset 1 of "abc" leaves
        // "ac" and the table 0, 1, 1, 2.
        if (!std::binary_search(dropped.begin(), dropped.end(), offset)) {
            text_.append(raw, i, units16);
        }
        i += units16;
    }
    utf16OfOffset_.push_back(static_cast<std::int64_t>(text_.size()));
    offsetCount_ = static_cast<std::int64_t>(utf16OfOffset_.size()) - 1;
}

std::optional<std::int64_t> ToolkitText::toUtf16(std::int64_t offset) const {
    // The offset just past the last character is valid, so a range's exclusive end converts too.
    if (offset < 0 || offset > offsetCount_) {
        return std::nullopt;
    }
    if (utf16OfOffset_.empty()) {
        return offset;
    }
    return utf16OfOffset_[static_cast<std::size_t>(offset)];
}

std::optional<std::int64_t> ToolkitText::fromUtf16(std::int64_t index) const {
    if (index < 0 || index > static_cast<std::int64_t>(text_.size())) {
        return std::nullopt;
    }
    if (utf16OfOffset_.empty()) {
        return index;
    }
    // The last offset that starts at or before the index.
    const auto it = std::upper_bound(utf16OfOffset_.begin(), utf16OfOffset_.end(), index);
    return static_cast<std::int64_t>(it - utf16OfOffset_.begin()) - 1;
}

} // namespace skerra::atspi
