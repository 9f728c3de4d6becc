// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/ToolkitTextWindow.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace skerra::atspi {
namespace {

constexpr auto none = std::nullopt;

// A GTK text whose window starts at offset 1000, after text with emoji in it that is never
// read: the window's indices count from its start offset, whatever lies before it.
TEST(ToolkitTextWindow, IndicesCountFromTheToolkitOffsetOfItsStart) {
    // "😀x😀y": offsets 1000..1004, UTF-16 indices 1000, 1002, 1003, 1005, 1006.
    const ToolkitTextWindow window(1000,
                                   "\xF0\x9F\x98\x80"
                                   "x\xF0\x9F\x98\x80"
                                   "y",
                                   OffsetUnits::codePoints, false);
    EXPECT_EQ(window.text(), u"\U0001F600x\U0001F600y");
    EXPECT_EQ(window.startIndex(), 1000);
    EXPECT_EQ(window.endIndex(), 1006);
    EXPECT_EQ(window.endOffset(), 1004);
    struct Row {
        std::int64_t offset;
        std::optional<std::int64_t> index;
    };
    for (const Row& row : std::vector<Row>{{999, none},
                                           {1000, 1000},
                                           {1001, 1002},
                                           {1002, 1003},
                                           {1003, 1005},
                                           {1004, 1006},
                                           {1005, none}}) {
        EXPECT_EQ(window.toIndex(row.offset), row.index) << "offset " << row.offset;
    }
    // An index inside a pair belongs to its character.
    struct IndexRow {
        std::int64_t index;
        std::optional<std::int64_t> offset;
    };
    for (const IndexRow& row : std::vector<IndexRow>{{999, none},
                                                     {1000, 1000},
                                                     {1001, 1000},
                                                     {1002, 1001},
                                                     {1003, 1002},
                                                     {1004, 1002},
                                                     {1005, 1003},
                                                     {1006, 1004},
                                                     {1007, none}}) {
        EXPECT_EQ(window.toOffset(row.index), row.offset) << "index " << row.index;
    }
}

TEST(ToolkitTextWindow, GrowsAtItsEndKeepingItsIndices) {
    ToolkitTextWindow window(0, "ab\xF0\x9F\x98\x80", OffsetUnits::codePoints, false);
    EXPECT_EQ(window.toIndex(2), 2);
    window.append("c\xF0\x9F\x98\x80"
                  "d",
                  true);
    EXPECT_TRUE(window.atEnd());
    EXPECT_EQ(window.text(), u"ab\U0001F600c\U0001F600d");
    EXPECT_EQ(window.toIndex(2), 2); // unchanged
    EXPECT_EQ(window.toIndex(3), 4);
    EXPECT_EQ(window.toIndex(5), 7);
    EXPECT_EQ(window.toOffset(8), 6);
    // Qt counts UTF-16 units: its indices are its offsets.
    const ToolkitTextWindow qt(50, "\xF0\x9F\x98\x80z", OffsetUnits::utf16, true);
    EXPECT_EQ(qt.toIndex(52), 52);
    EXPECT_EQ(qt.endOffset(), 53);
}

} // namespace
} // namespace skerra::atspi
