// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/BlockRelativeText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace skerra {
namespace {

// A plain-text view at (100, 144) with a document margin of 4, lines 18 high, characters 8
// wide, wrapping every block at 10 characters, that reports each character's box as if its
// block began at the top of the view.
struct WrappingView {
    std::u16string text;
    mutable int asked = 0;
    mutable int askedForRanges = 0;
    // Characters before this offset are in blocks the view never laid out: their boxes are
    // empty.
    std::int64_t laidOutFrom = 0;

    std::optional<Rect> at(std::int64_t offset) const {
        if (offset < 0 || offset >= static_cast<std::int64_t>(text.size()) ||
            text[static_cast<std::size_t>(offset)] == u'\n') {
            return std::nullopt;
        }
        if (offset < laidOutFrom) {
            return Rect{0, 0, 0, 0};
        }
        const std::size_t before = text.rfind(u'\n', static_cast<std::size_t>(offset));
        const std::size_t blockStart = before == std::u16string::npos ? 0 : before + 1;
        const auto column = static_cast<double>(offset) - static_cast<double>(blockStart);
        const double line = std::floor(column / 10);
        return Rect{104 + 8 * (column - 10 * line), 144 + 18 * line, 8, 18};
    }

    CharacterSearch::CharacterBox box() const {
        return [this](std::int64_t offset) {
            ++asked;
            return at(offset);
        };
    }

    // The union of the boxes of a range, in one request, leaving out empty boxes; an empty box
    // when none has one.
    BlockRelativeText::RangeBox rangeBox() const {
        return [this](std::int64_t start, std::int64_t end) -> std::optional<Rect> {
            ++askedForRanges;
            std::optional<Rect> all;
            for (std::int64_t i = start; i < end; ++i) {
                if (const std::optional<Rect> r = at(i); r && r->height() > 0) {
                    all = all ? all->united(*r) : *r;
                }
            }
            return all.value_or(Rect{-1, -1, 0, 0});
        };
    }
};

TEST(BlockRelativeText, RebuildsWrappedBlocksFromTheirLastCharacter) {
    // Blocks: "# Notes" (line 0), "" (line 1), 45 characters wrapping over lines 2 to 6, ""
    // (line 7), "Short" (line 8).
    const std::u16string paragraph = u"abcdefghij"
                                     u"klmnopqrst"
                                     u"uvwxyzABCD"
                                     u"EFGHIJKLMN"
                                     u"OPQRS";
    const WrappingView view{u"# Notes\n\n" + paragraph + u"\n\nShort"};
    const std::int64_t paragraphStart = 9;
    const std::int64_t shortStart = paragraphStart + 45 + 2;
    const auto rowY = [](int visibleRow) {
        return 148 + 18.0 * visibleRow + 9;
    };
    const auto columnX = [](int column) {
        return 104 + 8.0 * column + 4;
    };

    struct Case {
        const char* name;
        std::int64_t firstVisibleLine;
        Point point;
        std::optional<std::int64_t> offset;
    };
    const Case cases[] = {
        {"heading", 0, {columnX(2), rowY(0)}, 2},
        {"empty block", 0, {columnX(3), rowY(1)}, 8},
        {"first line of the paragraph", 0, {columnX(0), rowY(2)}, paragraphStart},
        {"third line of the paragraph", 0, {columnX(4), rowY(4)}, paragraphStart + 24},
        {"past the end of its last line", 0, {columnX(9), rowY(6)}, paragraphStart + 44},
        {"left margin of the last block", 0, {101, rowY(8)}, shortStart},
        {"below the text", 0, {columnX(0), rowY(9)}, std::nullopt},
        {"above the view", 0, {columnX(0), 140}, std::nullopt},
        {"scrolled: top row is the paragraph's second line",
         3,
         {columnX(1), rowY(0)},
         paragraphStart + 11},
        {"scrolled: last block", 3, {columnX(4), rowY(5)}, shortStart + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BlockRelativeText::Layout layout{{104, 148}, 18, c.firstVisibleLine, 144};
        EXPECT_EQ(BlockRelativeText::offsetAt(c.point, view.text, layout, view.box()), c.offset);
    }
}

TEST(BlockRelativeText, PlacesABlocksRectangleOnItsLinesInTheView) {
    // Blocks: "# Notes" (line 0), "" (line 1), 25 characters over lines 2 to 4, "" (line 5),
    // "Short" (line 6). A rectangle of the paragraph's second and third lines comes back
    // relative to the block; a rectangle of the last block at the block's top.
    const WrappingView view{u"# Notes\n\nabcdefghijklmnopqrstuvwxy\n\nShort"};
    struct Case {
        const char* name;
        std::int64_t firstVisibleLine;
        Rect blockRelative;
        std::int64_t offset;
        std::optional<Rect> placed;
    };
    const Case cases[] = {
        {"first block stays", 0, {104, 144, 56, 18}, 0, Rect{104, 148, 56, 18}},
        {"paragraph's later lines", 0, {104, 162, 80, 36}, 20, Rect{104, 202, 80, 36}},
        {"last block", 0, {104, 144, 40, 18}, 36, Rect{104, 256, 40, 18}},
        {"scrolled by two lines", 2, {104, 144, 40, 18}, 36, Rect{104, 220, 40, 18}},
        {"offset past the text", 0, {104, 144, 40, 18}, 99, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BlockRelativeText::Layout layout{{104, 148}, 18, c.firstVisibleLine, 144};
        const auto placed =
            BlockRelativeText::placed(c.blockRelative, c.offset, view.text, layout, view.box());
        ASSERT_EQ(placed.has_value(), c.placed.has_value());
        if (placed) {
            EXPECT_EQ(placed->minY(), c.placed->minY());
            EXPECT_EQ(placed->height(), c.placed->height());
            EXPECT_EQ(placed->minX(), c.placed->minX());
        }
    }
}

TEST(BlockRelativeText, AsksOncePerBlockAboveThePoint) {
    std::u16string text;
    for (int i = 0; i < 500; ++i) {
        text += u"a line of text\n";
    }
    const WrappingView view{text};
    const BlockRelativeText::Layout layout{{104, 148}, 18, 400, 144};
    // 400 blocks of two lines each are scrolled out: the top row is block 200.
    const auto offset =
        BlockRelativeText::offsetAt({104 + 8 * 2 + 1, 148 + 1}, view.text, layout, view.box());
    EXPECT_EQ(offset, std::optional<std::int64_t>(200 * 15 + 2));
    EXPECT_LE(view.asked, 200 + 10);

    const auto none = [](std::int64_t) {
        return std::optional<Rect>{};
    };
    EXPECT_EQ(BlockRelativeText::offsetAt({110, 150}, u"text", layout, none), std::nullopt);
    EXPECT_EQ(BlockRelativeText::offsetAt({110, 150}, u"text", {{104, 148}, 0, 0, 144}, view.box()),
              std::nullopt);
}

// A long file of short lines with a wrapped one every 1,000 lines, scrolled far down: counted a
// run at a time, the requests grow with the wrapped blocks and the logarithm of the lines,
// and every offset and placed line is the one the block-by-block walk finds.
TEST(BlockRelativeText, CountsRunsOfUnwrappedBlocksInFewRequests) {
    std::u16string text;
    for (int i = 0; i < 20000; ++i) {
        text += i % 1000 == 500 ? u"a line long enough to wrap twice\n" : u"line\n";
    }
    text += u"last";
    WrappingView view{text};
    struct Case {
        const char* name;
        std::int64_t firstVisibleLine;
        std::int64_t laidOutFrom;
        int row;
        int column;
    };
    const Case cases[] = {
        {"top of the file", 0, 0, 3, 1},
        {"just past a wrapped block", 503, 0, 0, 2},
        {"inside a wrapped block", 1500, 0, 3, 0},
        {"deep in the file", 20020, 0, 10, 3},
        {"the last block", 20060, 0, 0, 1},
        {"below the text", 20060, 0, 1, 1},
        {"only the lines near the view laid out", 19980, 95000, 10, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BlockRelativeText::Layout layout{{104, 148}, 18, c.firstVisibleLine, 144};
        const Point point{104 + 8.0 * c.column + 4, 148 + 18.0 * c.row + 9};
        view.laidOutFrom = c.laidOutFrom;
        view.asked = 0;
        view.askedForRanges = 0;
        const auto expected = BlockRelativeText::offsetAt(point, view.text, layout, view.box());
        EXPECT_EQ(expected.has_value(), std::string_view(c.name) != "below the text");
        view.asked = 0;
        const auto offset =
            BlockRelativeText::offsetAt(point, view.text, layout, view.box(), view.rangeBox());
        EXPECT_EQ(offset, expected);
        EXPECT_LE(view.asked + view.askedForRanges, 400)
            << view.asked << " + " << view.askedForRanges;
        if (offset) {
            const Rect line{104, 144, 8, 18};
            const auto walked =
                BlockRelativeText::placed(line, *offset, view.text, layout, view.box());
            const auto counted = BlockRelativeText::placed(line, *offset, view.text, layout,
                                                           view.box(), view.rangeBox());
            ASSERT_TRUE(walked && counted);
            EXPECT_EQ(counted->minY(), walked->minY());
        }
    }

    // A view that cannot give the union of a range is walked block by block.
    view.laidOutFrom = 0;
    const BlockRelativeText::Layout layout{{104, 148}, 18, 1500, 144};
    const Point point{108, 148 + 9};
    const auto refused = [](std::int64_t, std::int64_t) {
        return std::optional<Rect>{};
    };
    EXPECT_EQ(BlockRelativeText::offsetAt(point, view.text, layout, view.box(), refused),
              BlockRelativeText::offsetAt(point, view.text, layout, view.box()));
}

// A line height an application answers may be tiny, and a point far below the view: the row
// they give is beyond any text, not a conversion out of range.
TEST(BlockRelativeText, ARowNoIntegerHoldsFindsNoOffset) {
    const WrappingView view{u"Short line.\nAnother."};
    const BlockRelativeText::Layout layout{{104, 148}, 1e-300, 0, 144};
    EXPECT_EQ(BlockRelativeText::offsetAt({108, 1e6}, view.text, layout, view.box()), std::nullopt);
}

} // namespace
} // namespace skerra
