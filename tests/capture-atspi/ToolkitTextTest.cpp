// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/ToolkitText.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace skerra::atspi {
namespace {

struct OffsetCase {
    const char* name;
    std::string utf8;
    OffsetUnits units;
    std::u16string text;
    // toUtf16 of offsets 0, 1, 2, ... up to one past the end (absent there).
    std::vector<std::optional<std::int64_t>> utf16OfOffset;
    // fromUtf16 of indices 0, 1, 2, ... up to one past the end (absent there).
    std::vector<std::optional<std::int64_t>> offsetOfUtf16;
    // Toolkit offsets left out of the text.
    std::vector<std::int64_t> dropped = {};
    // Toolkit offsets a line feed is added before.
    std::vector<std::int64_t> lineFeedsBefore = {};
};

class ToolkitTextOffsets : public testing::TestWithParam<OffsetCase> {};

TEST_P(ToolkitTextOffsets, MapBothWays) {
    const OffsetCase& c = GetParam();
    const ToolkitText text(c.utf8, c.units, c.dropped, c.lineFeedsBefore);
    EXPECT_EQ(text.text(), c.text);
    EXPECT_EQ(text.offsetCount(), static_cast<std::int64_t>(c.utf16OfOffset.size()) - 2);
    for (std::size_t i = 0; i < c.utf16OfOffset.size(); ++i) {
        EXPECT_EQ(text.toUtf16(static_cast<std::int64_t>(i)), c.utf16OfOffset[i]) << "offset " << i;
    }
    for (std::size_t i = 0; i < c.offsetOfUtf16.size(); ++i) {
        EXPECT_EQ(text.fromUtf16(static_cast<std::int64_t>(i)), c.offsetOfUtf16[i])
            << "index " << i;
    }
    EXPECT_EQ(text.toUtf16(-1), std::nullopt);
    EXPECT_EQ(text.fromUtf16(-1), std::nullopt);
}

constexpr auto none = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Toolkits, ToolkitTextOffsets,
    testing::Values(
        // GTK and Chromium count code points: the emoji is one offset, two UTF-16 units, and
        // an index inside it belongs to it.
        OffsetCase{"CodePoints",
                   "a\xF0\x9F\x99\x82"
                   "b",
                   OffsetUnits::codePoints,
                   u"a\U0001F642b",
                   {0, 1, 3, 4, none},
                   {0, 1, 1, 2, 3, none}},
        // Qt counts UTF-16 units: offsets are indices.
        OffsetCase{"Utf16",
                   "a\xF0\x9F\x99\x82"
                   "b",
                   OffsetUnits::utf16,
                   u"a\U0001F642b",
                   {0, 1, 2, 3, 4, none},
                   {0, 1, 2, 3, 4, none}},
        // Gecko puts a U+FEFF after the emoji, so its offsets are code points of that text;
        // the mark is dropped and stands for the emoji's second half.
        OffsetCase{"GeckoMarks",
                   "a\xF0\x9F\x99\x82\xEF\xBB\xBF"
                   "b",
                   OffsetUnits::utf16WithMarks,
                   u"a\U0001F642b",
                   {0, 1, 2, 3, 4, none},
                   {0, 1, 2, 3, 4, none}},
        // A U+FEFF that follows no character outside the BMP is text.
        OffsetCase{"GeckoPlainMark",
                   "\xEF\xBB\xBFx",
                   OffsetUnits::utf16WithMarks,
                   u"\uFEFFx",
                   {0, 1, 2, none},
                   {0, 1, 2, none}},
        OffsetCase{"BasicPlaneOnly",
                   "caf\xC3\xA9",
                   OffsetUnits::codePoints,
                   u"caf\u00E9",
                   {0, 1, 2, 3, 4, none},
                   {0, 1, 2, 3, 4, none}},
        OffsetCase{"Empty", "", OffsetUnits::codePoints, u"", {0, none}, {0, none}},
        // Two emoji in a row, then text: every later offset shifts by one unit per emoji.
        OffsetCase{"TwoAstral",
                   "\xF0\x9F\x99\x82\xF0\x9D\x84\x9Ez",
                   OffsetUnits::codePoints,
                   u"\U0001F642\U0001D11Ez",
                   {0, 2, 4, 5, none},
                   {0, 0, 1, 1, 2, 3, none}},
        // A word processor's hyphen at a line end, left out: its offset stands for the
        // character after it, and the index of that character for the character's own offset.
        OffsetCase{"DroppedHyphen",
                   "sea-son",
                   OffsetUnits::codePoints,
                   u"season",
                   {0, 1, 2, 3, 3, 4, 5, 6, none},
                   {0, 1, 2, 4, 5, 6, 7, none},
                   {3}},
        OffsetCase{"DroppedAfterAstral",
                   "\xF0\x9F\x99\x82-x-",
                   OffsetUnits::codePoints,
                   u"\U0001F642x",
                   {0, 2, 2, 3, 3, none},
                   {0, 0, 2, 4, none},
                   {1, 3}},
        OffsetCase{"DroppedInUtf16",
                   "\xF0\x9F\x99\x82-x",
                   OffsetUnits::utf16,
                   u"\U0001F642x",
                   {0, 1, 2, 2, 3, none},
                   {0, 1, 3, 4, none},
                   {2}},
        // A terminal's prompt line set apart by a line feed of its own: the added line feed's
        // index maps to the line feed before it.
        OffsetCase{"LineFeedAdded",
                   "ab\ncd",
                   OffsetUnits::codePoints,
                   u"ab\n\ncd",
                   {0, 1, 2, 4, 5, 6, none},
                   {0, 1, 2, 2, 3, 4, 5, none},
                   {},
                   {3}}),
    [](const testing::TestParamInfo<OffsetCase>& param) { return param.param.name; });

} // namespace
} // namespace skerra::atspi
