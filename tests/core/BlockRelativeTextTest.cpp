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
// block began at the top of the view, moved up by the lines scrolled out as though they
// counted pixels (as Qt 5 does).
struct WrappingView {
    std::u16string text;
    std::int64_t scrolled = 0;
    // Characters before this offset are in blocks the view never laid out: their boxes are
    // empty and at the screen's corner.
    std::int64_t laidOutFrom = 0;
    // Counts the boxes requested. It is mutable because box() is const.
    mutable int asked = 0;

    double blockTop() const { return 144 - static_cast<double>(scrolled); }

    BlockRelativeText::Layout layout() const { return {{104, 148}, 18, scrolled, blockTop()}; }

    std::size_t blockStart(std::int64_t offset) const {
        const std::size_t before = offset == 0
                                       ? std::u16string::npos
                                       : text.rfind(u'\n', static_cast<std::size_t>(offset) - 1);
        return before == std::u16string::npos ? 0 : before + 1;
    }

    std::optional<Rect> at(std::int64_t offset) const {
        if (offset < 0 || offset >= static_cast<std::int64_t>(text.size())) {
            return std::nullopt;
        }
        if (offset < laidOutFrom) {
            return Rect{0, 0, 0, 0};
        }
        const auto column = static_cast<double>(offset) - static_cast<double>(blockStart(offset));
        const double line = std::floor(column / 10);
        return Rect{104 + 8 * (column - 10 * line), blockTop() + 18 * line, 8, 18};
    }

    CharacterSearch::CharacterBox box() const {
        return [this](std::int64_t offset) {
            ++asked;
            return at(offset);
        };
    }

    // The union of the boxes of a range inside one block, leaving out empty boxes.
    BlockRelativeText::RangeBox rangeBox() const {
        return [this](std::int64_t start, std::int64_t end) -> std::optional<Rect> {
            std::optional<Rect> all;
            for (std::int64_t i = start; i < end; ++i) {
                if (const std::optional<Rect> r = at(i); r && r->height() > 0) {
                    all = all ? all->united(*r) : *r;
                }
            }
            return all.value_or(Rect{0, 0, 0, 0});
        };
    }

    // The offset at a point and the line a block starts on, counted the slow way: every block
    // laid out wraps every 10 characters.
    std::int64_t firstLineOf(std::size_t blockStartOffset) const {
        std::int64_t line = 0;
        std::size_t from = 0;
        while (from < blockStartOffset) {
            const std::size_t feed = text.find(u'\n', from);
            const std::size_t length = feed - from;
            const bool laidOut = static_cast<std::int64_t>(from) >= laidOutFrom;
            line += laidOut && length > 0 ? static_cast<std::int64_t>((length - 1) / 10 + 1) : 1;
            from = feed + 1;
        }
        return line;
    }
};

// A block may wrap when it holds more characters than a line of the view.
bool longerThanALine(std::u16string_view block) {
    return block.size() > 10;
}

TEST(BlockRelativeText, RebuildsWrappedBlocksFromTheirLastCharacter) {
    // Blocks: "# Notes" (line 0), "" (line 1), 45 characters wrapping over lines 2 to 6, ""
    // (line 7), "Short" (line 8).
    const std::u16string paragraph = u"abcdefghij"
                                     u"klmnopqrst"
                                     u"uvwxyzABCD"
                                     u"EFGHIJKLMN"
                                     u"OPQRS";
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
    for (const bool filtered : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (filtered ? ", short blocks ruled out" : ""));
            WrappingView view{u"# Notes\n\n" + paragraph + u"\n\nShort", c.firstVisibleLine};
            BlockRelativeText blocks(view.text, view.layout(), view.box(),
                                     filtered ? longerThanALine : BlockRelativeText::MayWrap{});
            EXPECT_EQ(blocks.offsetAt(c.point), c.offset);
        }
    }
}

TEST(BlockRelativeText, PlacesABlocksRectangleOnItsLinesInTheView) {
    // Blocks: "# Notes" (line 0), "" (line 1), 25 characters over lines 2 to 4, "" (line 5),
    // "Short" (line 6). A rectangle of the paragraph's second and third lines comes back
    // relative to the block; a rectangle of the last block at the block's top.
    struct Case {
        const char* name;
        std::int64_t firstVisibleLine;
        Rect blockRelative; // as the view gives it unscrolled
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
        const WrappingView view{u"# Notes\n\nabcdefghijklmnopqrstuvwxy\n\nShort",
                                c.firstVisibleLine};
        BlockRelativeText blocks(view.text, view.layout(), view.box());
        Rect shifted = c.blockRelative;
        shifted.origin.y -= static_cast<double>(c.firstVisibleLine);
        const auto placed = blocks.placed(shifted, c.offset);
        ASSERT_EQ(placed.has_value(), c.placed.has_value());
        if (placed) {
            EXPECT_EQ(placed->minY(), c.placed->minY());
            EXPECT_EQ(placed->height(), c.placed->height());
            EXPECT_EQ(placed->minX(), c.placed->minX());
        }
    }
}

// A long file of short lines and blank ones with a wrapped line every 1,000 lines, scrolled
// far down: the blocks that cannot wrap cost no request, blocks never laid out count one line
// each, and every offset is the one counting line by line gives.
TEST(BlockRelativeText, AsksOnlyForTheBlocksAboveThatMayWrap) {
    std::u16string text;
    for (int i = 0; i < 20000; ++i) {
        text += i % 1000 == 500 ? u"a line long enough to wrap twice\n"
                : i % 5 == 4    ? u"\n"
                                : u"line\n";
    }
    text += u"last";
    struct Case {
        const char* name;
        std::int64_t firstVisibleLine;
        std::int64_t laidOutFrom;
        int row;
        int column;
    };
    const Case cases[] = {
        {"first line of the file", 0, 0, 0, 0},
        {"an empty line", 0, 0, 4, 2},
        {"just past a wrapped block", 503, 0, 0, 2},
        {"first line of a wrapped block", 1502, 0, 0, 3},
        {"inside a wrapped block", 1502, 0, 2, 1},
        {"deep in the file", 20020, 0, 10, 3},
        {"the last block", 20060, 0, 0, 1},
        {"below the text", 20060, 0, 1, 1},
        {"only the lines near the view laid out", 19980, 83000, 10, 3},
    };
    const int wrapping = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WrappingView view{text, c.firstVisibleLine, c.laidOutFrom};
        BlockRelativeText blocks(view.text, view.layout(), view.box(), longerThanALine);
        const Point point{104 + 8.0 * c.column + 4, 148 + 18.0 * c.row + 9};
        const std::optional<std::int64_t> offset = blocks.offsetAt(point);
        EXPECT_LE(view.asked, wrapping + CharacterSearch::maximumQueries);
        if (std::string_view(c.name) == "below the text") {
            EXPECT_EQ(offset, std::nullopt);
            continue;
        }
        ASSERT_TRUE(offset);
        const std::size_t start = view.blockStart(*offset);
        const std::int64_t column = *offset - static_cast<std::int64_t>(start);
        EXPECT_EQ(view.firstLineOf(start) + column / 10, c.firstVisibleLine + c.row);
        // The same question without the rule measures every block above, and agrees.
        WrappingView slow{text, c.firstVisibleLine, c.laidOutFrom};
        BlockRelativeText everyBlock(slow.text, slow.layout(), slow.box());
        EXPECT_EQ(everyBlock.offsetAt(point), offset);
        // So does one that asks for the blocks above together, in one batch.
        WrappingView batched{text, c.firstVisibleLine, c.laidOutFrom};
        int batches = 0;
        BlockRelativeText together(batched.text, batched.layout(), batched.box(), longerThanALine,
                                   [&](const std::vector<std::int64_t>& offsets) {
                                       ++batches;
                                       std::vector<std::optional<Rect>> boxes;
                                       for (const std::int64_t at : offsets) {
                                           boxes.push_back(batched.at(at));
                                       }
                                       return boxes;
                                   });
        EXPECT_EQ(together.offsetAt(point), offset);
        EXPECT_LE(batches, 1);
        EXPECT_LE(together.requests(), wrapping + CharacterSearch::maximumQueries);

        // Placing a line of the block asks for nothing more.
        const int asked = view.asked;
        const auto placed = blocks.placed(Rect{104, view.blockTop(), 8, 18}, *offset);
        ASSERT_TRUE(placed);
        EXPECT_EQ(placed->minY(),
                  148 + 18.0 * static_cast<double>(view.firstLineOf(start) - c.firstVisibleLine));
        EXPECT_EQ(view.asked, asked);
    }
}

TEST(BlockRelativeText, BoundsOfARangeOverSeveralBlocks) {
    // Blocks: "Short" (line 0), 25 characters (lines 1 to 3), "" (line 4), "Tail end" (line 5).
    const WrappingView view{u"Short\nabcdefghijklmnopqrstuvwxy\n\nTail end", 2};
    struct Case {
        const char* name;
        TextRange range;
        std::optional<Rect> bounds;
    };
    const Case cases[] = {
        {"inside one block", {8, 3}, Rect{120, 130, 24, 18}},
        {"over the wrapped block", {0, 31}, Rect{104, 112, 80, 72}},
        {"from the first block to the last", {2, 38}, Rect{104, 112, 80, 108}},
        {"an empty block alone", {32, 0}, Rect{104, 184, 0, 18}},
        {"past the end of the text", {30, 20}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockRelativeText blocks(view.text, view.layout(), view.box());
        const std::optional<Rect> bounds = blocks.rangeBounds(c.range, view.rangeBox());
        ASSERT_EQ(bounds.has_value(), c.bounds.has_value());
        if (bounds) {
            EXPECT_EQ(*bounds, *c.bounds);
        }
    }
    // A range in a block never laid out keeps its lines.
    WrappingView unlaid{view.text, 2, 6};
    BlockRelativeText blocks(unlaid.text, unlaid.layout(), unlaid.box());
    EXPECT_EQ(blocks.rangeBounds({0, 3}, unlaid.rangeBox()), (Rect{104, 112, 0, 18}));
}

TEST(BlockRelativeText, GivesNothingWithoutBoxesOrLineHeight) {
    const WrappingView view{u"text\nmore text"};
    const auto none = [](std::int64_t) {
        return std::optional<Rect>{};
    };
    BlockRelativeText refused(view.text, view.layout(), none);
    EXPECT_EQ(refused.offsetAt({110, 150 + 18}), std::nullopt);
    EXPECT_EQ(refused.blockFirstLine(6), std::nullopt);
    BlockRelativeText flat(view.text, {{104, 148}, 0, 0, 144}, view.box());
    EXPECT_EQ(flat.offsetAt({110, 150}), std::nullopt);
}

// A line height an application answers may be tiny, and a point far below the view: the row
// they give is beyond any text, not a conversion out of range.
TEST(BlockRelativeText, ARowNoIntegerHoldsFindsNoOffset) {
    const WrappingView view{u"Short line.\nAnother."};
    const BlockRelativeText::Layout layout{{104, 148}, 1e-300, 0, 144};
    BlockRelativeText blocks(view.text, layout, view.box());
    EXPECT_EQ(blocks.offsetAt({108, 1e6}), std::nullopt);
}

} // namespace
} // namespace skerra
