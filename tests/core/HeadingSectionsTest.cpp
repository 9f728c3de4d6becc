// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/HeadingSections.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace skerra {
namespace {

// Blocks are 20 high, so a gap of 10 separates neighbouring rows and a pointer on one row cannot
// hit the next.
constexpr double rowHeight = 30;

// A block on its own row of a page: row i spans y = 30i to 30i + 20.
SectionBlock row(std::u16string text, int index, std::optional<std::int64_t> level = {}) {
    SectionBlock block;
    block.text = std::move(text);
    block.headingLevel = level;
    block.bounds = Rect{0, rowHeight * index, 200, 20};
    return block;
}

// The point lies 5 below the top of the row and 10 from its left edge, inside any block made by
// row() with the same index.
Point onRow(int index) {
    return Point{10, rowHeight * index + 5};
}

// The levels are 2, body, 3, body, 2, body. 'Intro' therefore covers rows 0 to 3: the deeper 'Sub'
// stays inside it, and 'Next' at the same level ends it. 'Next' has no heading after it, which
// makes it the section whose end depends on the list being complete.
std::vector<SectionBlock> outline() {
    return {row(u"Intro", 0, 2), row(u"A", 1),       row(u"Sub", 2, 3),
            row(u"B", 3),        row(u"Next", 4, 2), row(u"C", 5)};
}

// An absent text means that no section is expected, and blockCount is then not compared.
struct SectionCase {
    const char* name;
    bool dropNext; // the list without the heading 'Next'
    int pointerRow;
    bool enclosing;
    bool complete;
    std::optional<std::u16string> text;
    std::int64_t blockCount;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const SectionCase& c, std::ostream* out) {
    *out << c.name;
}

class HeadingSectionsSection : public testing::TestWithParam<SectionCase> {};

TEST_P(HeadingSectionsSection, ReadsTheSectionUnderThePointer) {
    const SectionCase& c = GetParam();
    std::vector<SectionBlock> blocks = outline();
    if (c.dropNext) {
        // Index 4 is 'Next'. Without it no heading of level 2 or less follows 'Intro', so its
        // section runs to the end of the list. 'C' keeps its place on row 5.
        blocks.erase(blocks.begin() + 4);
    }
    // The last argument is false, so only the levels given in the outline count as headings.
    const auto result =
        HeadingSections::section(blocks, onRow(c.pointerRow), c.enclosing, c.complete, false);
    if (!c.text) {
        EXPECT_FALSE(result.has_value());
        return;
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, *c.text);
    EXPECT_EQ(result->blockCount, c.blockCount);
}

// With enclosing set, a pointer on body text looks back to the nearest heading, so row 3 finds
// 'Sub' and not 'Intro'; without it the pointer must be on a heading itself. A section that
// reaches the end of the list is given only when the list is complete, as more blocks might follow
// otherwise: row 5 yields nothing in one case and 'Next' with 'C' in the other. Row 9 is at y =
// 275, below the last block, which ends at 170.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadingSectionsSection,
    testing::Values(
        SectionCase{"EnclosingFromBody", false, 1, true, false, u"Intro\n\nA\n\nSub\n\nB", 4},
        SectionCase{"BodyWithoutEnclosing", false, 1, false, true, std::nullopt, 0},
        SectionCase{"OnHeadingWithoutEnclosing", false, 0, false, false, u"Intro\n\nA\n\nSub\n\nB",
                    4},
        SectionCase{"DeeperHeadingEndsAtShallower", false, 2, false, false, u"Sub\n\nB", 2},
        SectionCase{"EnclosingPicksNearestHeading", false, 3, true, false, u"Sub\n\nB", 2},
        SectionCase{"LastSectionNeedsCompleteList", false, 5, true, false, std::nullopt, 0},
        SectionCase{"LastSectionRunsToEndWhenComplete", false, 5, true, true, u"Next\n\nC", 2},
        SectionCase{"UnboundedSectionRefused", true, 0, false, false, std::nullopt, 0},
        SectionCase{"UnboundedSectionWhenComplete", true, 0, false, true,
                    u"Intro\n\nA\n\nSub\n\nB\n\nC", 5},
        SectionCase{"PointerOffEveryBlock", false, 9, true, true, std::nullopt, 0}),
    [](const testing::TestParamInfo<SectionCase>& param) { return param.param.name; });

TEST(HeadingSections, BodyBeforeTheFirstHeadingHasNoSection) {
    const std::vector<SectionBlock> blocks{row(u"Preface", 0), row(u"Title", 1, 1),
                                           row(u"Body", 2)};
    // The search for an enclosing heading only goes back: 'Title' comes after 'Preface' and cannot
    // own it, while 'Body' on row 2 finds it.
    EXPECT_FALSE(HeadingSections::section(blocks, onRow(0), true, true, false));
    EXPECT_TRUE(HeadingSections::section(blocks, onRow(2), true, true, false));
}

TEST(HeadingSections, LevelZeroEndsAndIsEndedByEveryHeading) {
    const std::vector<SectionBlock> blocks{row(u"Zero", 0, 0), row(u"a", 1),
                                           row(u"Deep", 2, 5), row(u"b", 3),
                                           row(u"Top", 4, 1),  row(u"Zero again", 5, 0)};
    // 'Deep' has level 5 and would stay inside a section of level 1 to 4, yet it ends a section of
    // level 0. The list is passed as incomplete here and below, so both sections must be ended by
    // a heading, not by the end of the list.
    const auto zero = HeadingSections::section(blocks, onRow(0), false, false, false);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->text, u"Zero\n\na");

    const auto top = HeadingSections::section(blocks, onRow(4), false, false, false);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->text, u"Top");
}

TEST(HeadingSections, SmallestBlockUnderThePointerWinsAndEarlierOnTies) {
    SectionBlock group = row(u"Group", 0, 1);
    // The group also contains the pointer at (10, 35), but its area is 160000 against 4000 for the
    // two blocks on row 1. Had it been chosen, its level 1 section would have run on through
    // 'After'.
    group.bounds = Rect{0, 0, 400, 400};
    SectionBlock inner = row(u"Inner", 1, 2);
    SectionBlock twin = row(u"Twin", 1, 2);
    const std::vector<SectionBlock> blocks{group, inner, twin, row(u"After", 2)};
    const auto result = HeadingSections::section(blocks, onRow(1), false, true, false);
    ASSERT_TRUE(result);
    // 'Inner' and 'Twin' have the same area: the earlier one is chosen, and 'Twin' (same
    // level) ends its section.
    EXPECT_EQ(result->text, u"Inner");
}

TEST(HeadingSections, SectionBoundsSkipEmptyRectanglesAndCountOnlyBlocksWithText) {
    SectionBlock image = row(u"", 1);
    // The image has no text and is not counted, but its frame still widens the section, from 200
    // to 300 + 50 = 350.
    image.bounds = Rect{300, 30, 50, 20};
    SectionBlock zeroSized = row(u"Caption", 2);
    // The caption is the reverse: its text is read and counted, while its empty frame is left out
    // and does not pull the bounds to (-100, -100).
    zeroSized.bounds = Rect{-100, -100, 0, 0};
    const std::vector<SectionBlock> blocks{row(u"Title", 0, 1), image, zeroSized, row(u"End", 3),
                                           row(u"Next", 4, 1)};
    const auto result = HeadingSections::section(blocks, onRow(0), false, false, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, u"Title\n\nCaption\n\nEnd");
    EXPECT_EQ(result->blockCount, 3);
    // The height runs from the top of row 0 to the bottom of row 3, 90 + 20 = 110. 'Next' only
    // ends the section and adds nothing to it.
    EXPECT_EQ(result->bounds, (Rect{0, 0, 350, 110}));
}

TEST(HeadingSections, SectionWithoutAnyTextIsAbsent) {
    const std::vector<SectionBlock> blocks{row(u"", 0, 1), row(u"", 1), row(u"Next", 2, 1)};
    // The heading is found and the section is properly ended by 'Next', but an empty passage is
    // not returned.
    EXPECT_FALSE(HeadingSections::section(blocks, onRow(0), false, false, false));
}

TEST(HeadingSections, PassagesLongerThanTheMaximumAreAbsent) {
    // Heading (1) + separator (2) + body: the passage is 3 + body length code units.
    const auto blocksWithBody = [](std::size_t bodyLength) {
        return std::vector<SectionBlock>{row(u"T", 0, 1), row(std::u16string(bodyLength, u'x'), 1)};
    };
    // A passage of exactly the maximum length is still allowed. One code unit more makes it absent
    // as a whole; it is not cut short. stack() keeps the same limit for the same two blocks.
    const std::size_t fits = HeadingSections::maximumLength - 3;
    const auto longest =
        HeadingSections::section(blocksWithBody(fits), onRow(0), false, true, false);
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->text.size(), HeadingSections::maximumLength);
    EXPECT_FALSE(HeadingSections::section(blocksWithBody(fits + 1), onRow(0), false, true, false));
    EXPECT_TRUE(HeadingSections::stack(blocksWithBody(fits), onRow(0), 2, true));
    EXPECT_FALSE(HeadingSections::stack(blocksWithBody(fits + 1), onRow(0), 2, true));
}

struct StackCase {
    const char* name;
    std::int64_t count;
    bool complete;
    std::optional<std::u16string> text;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as StackCase.
void PrintTo(const StackCase& c, std::ostream* out) {
    *out << c.name;
}

class HeadingSectionsStack : public testing::TestWithParam<StackCase> {};

TEST_P(HeadingSectionsStack, ReadsBlocksWithTextFromThePointerOn) {
    const StackCase& c = GetParam();
    // From the pointer on row 1 there are two blocks with text, with an empty one between.
    const std::vector<SectionBlock> blocks{row(u"Before", 0), row(u"First", 1), row(u"", 2),
                                           row(u"Second", 3)};
    // The block before the pointer is never taken, so 'Before' appears in no expected text.
    const auto result = HeadingSections::stack(blocks, onRow(1), c.count, c.complete);
    if (!c.text) {
        EXPECT_FALSE(result.has_value());
        return;
    }
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->text, *c.text);
}

// Counts from 1 to 32 are accepted; 0, -1 and 33 give nothing even for a complete list. Only two
// blocks with text are available, so asking for 3 fails while the list may continue and returns
// both once it is complete. The same holds for 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadingSectionsStack,
    testing::Values(StackCase{"CountZero", 0, true, std::nullopt},
                    StackCase{"CountThirtyThree", 33, true, std::nullopt},
                    StackCase{"NegativeCount", -1, true, std::nullopt},
                    StackCase{"One", 1, false, u"First"},
                    StackCase{"SkipsEmptyBlocks", 2, false, u"First\n\nSecond"},
                    StackCase{"ShortOfCountMightContinue", 3, false, std::nullopt},
                    StackCase{"ShortOfCountWhenComplete", 3, true, u"First\n\nSecond"},
                    StackCase{"MaximumCount", 32, true, u"First\n\nSecond"}),
    [](const testing::TestParamInfo<StackCase>& param) { return param.param.name; });

// A block whose element reports no extents has an empty frame, often at the screen's
// origin: it counts as a block but must not stretch the outline to that corner.
TEST(HeadingSections, StackBoundsJoinTheKeptBlocksThatHaveAFrame) {
    SectionBlock noExtents = row(u"Line", 1);
    noExtents.bounds = Rect{0, 0, 0, 0};
    // A frame is empty as soon as one side is zero: the height of 40 does not make this one count.
    SectionBlock zeroWidth = row(u"Caption", 2);
    zeroWidth.bounds = Rect{-100, -100, 0, 40};
    const std::vector<SectionBlock> blocks{row(u"Start", 1), noExtents, zeroWidth, row(u"End", 3),
                                           row(u"Beyond", 4)};
    const auto result = HeadingSections::stack(blocks, onRow(1), 4, false);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->blockCount, 4);
    // Only 'Start' and 'End' shape the bounds, from y = 30 to 90 + 20 = 110, hence a height of 80.
    // 'Beyond' is the fifth block and past the count of 4.
    EXPECT_EQ(result->bounds, (Rect{0, 30, 200, 80}));
}

TEST(HeadingSections, StackOffEveryBlockIsAbsent) {
    // The height matches row 0, but x = 500 is right of the blocks, which end at 200. There is no
    // fallback to the nearest block.
    EXPECT_FALSE(HeadingSections::stack(outline(), Point{500, 5}, 1, true));
}

// A measured single-run text block, as gathered from a page without heading levels.
SectionBlock measured(std::u16string text, double height, double textWidth, int index = 0) {
    // The block's own bounds stay at 200 by 20 whatever the text measures; the given height and
    // width go only into textHeight and textBounds. A block meant for a pointer test needs its
    // real index, as the default puts it on row 0.
    SectionBlock block = row(std::move(text), index);
    block.textHeight = height;
    block.textBounds = Rect{0, rowHeight * index, textWidth, height};
    block.singleRun = true;
    return block;
}

// Five blocks of height 14 set the usual text size of the page, against which the candidate's
// height is judged. The candidate comes last, where the tests look for it.
std::vector<SectionBlock> bodyAnd(const SectionBlock& candidate) {
    std::vector<SectionBlock> blocks;
    for (int i = 0; i < 5; ++i) {
        blocks.push_back(measured(u"Body text of the page", 14, 150, i));
    }
    blocks.push_back(candidate);
    return blocks;
}

// The level is the one expected after inference; an absent level means the candidate stays body
// text.
struct InferenceCase {
    const char* name;
    SectionBlock candidate;
    std::optional<std::int64_t> level;
};

void PrintTo(const InferenceCase& c, std::ostream* out) {
    *out << c.name;
}

class HeadingSectionsInference : public testing::TestWithParam<InferenceCase> {};

TEST_P(HeadingSectionsInference, PromotesLargeShortSingleRuns) {
    const InferenceCase& c = GetParam();
    const std::vector<SectionBlock> blocks = bodyAnd(c.candidate);
    const std::vector<SectionBlock> result = HeadingSections::inferredHeadings(blocks);
    // Inference sets levels in place: it neither drops nor reorders blocks, so they can be
    // compared by index.
    ASSERT_EQ(result.size(), blocks.size());
    EXPECT_EQ(result.back().headingLevel, c.level);
    // The loop stops before the candidate, as the body blocks have to come back unchanged.
    for (std::size_t i = 0; i + 1 < result.size(); ++i) {
        EXPECT_EQ(result[i], blocks[i]);
    }
}

// The block is taken by value, so the change affects a copy. The plain function pointer accepts
// only lambdas that capture nothing.
SectionBlock with(SectionBlock block, void (*change)(SectionBlock&)) {
    change(block);
    return block;
}

// Next to body text of 14, a height of 16 is too small and 16.1 is enough; 80 is the tallest
// allowed, and 160 characters the longest. Width is judged per character: at height 24, 'Results'
// fails with 30 / 7, about 4.3 each, and the accented word passes with 20 / 4 = 5. Counted in code
// units it would have only 2.5 each. An unknown run count is treated like several runs, and a
// level that is already set is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadingSectionsInference,
    testing::Values(
        InferenceCase{"Heading", measured(u"Results", 24, 70), 1},
        InferenceCase{"TrimmedBeforeChecks", measured(u"  Results \n", 24, 70), 1},
        InferenceCase{"EndsWithFullStop", measured(u"Results.", 24, 70), std::nullopt},
        InferenceCase{"TallerThanEighty", measured(u"Results", 81, 500), std::nullopt},
        InferenceCase{"EightyIsAllowed", measured(u"Results", 80, 500), 1},
        InferenceCase{"NotTallEnough", measured(u"Results", 16, 70), std::nullopt},
        InferenceCase{"JustTallEnough", measured(u"Results", 16.1, 70), 1},
        InferenceCase{"TooNarrowForItsHeight", measured(u"Results", 24, 30), std::nullopt},
        InferenceCase{"TwoLines", measured(u"Results\nand more", 24, 200), std::nullopt},
        InferenceCase{"TooLong", measured(std::u16string(161, u'w'), 24, 5000), std::nullopt},
        InferenceCase{"LongestAllowed", measured(std::u16string(160, u'w'), 24, 5000), 1},
        InferenceCase{"OnlyWhiteSpace", measured(u"   ", 24, 70), std::nullopt},
        // Four characters written with combining accents: eight code units, four clusters.
        InferenceCase{"WidthCountsGraphemeClusters",
                      measured(u"e\u0301e\u0301e\u0301e\u0301", 24, 20), 1},
        InferenceCase{
            "SeveralRuns",
            with(measured(u"Results", 24, 70), [](SectionBlock& b) { b.singleRun = false; }),
            std::nullopt},
        InferenceCase{
            "RunsUnknown",
            with(measured(u"Results", 24, 70), [](SectionBlock& b) { b.singleRun.reset(); }),
            std::nullopt},
        InferenceCase{
            "NoTextBounds",
            with(measured(u"Results", 24, 70), [](SectionBlock& b) { b.textBounds.reset(); }),
            std::nullopt},
        InferenceCase{
            "KeepsItsOwnLevel",
            with(measured(u"Results", 24, 70), [](SectionBlock& b) { b.headingLevel = 4; }), 4}),
    [](const testing::TestParamInfo<InferenceCase>& param) { return param.param.name; });

TEST(HeadingSections, InferredLevelsFollowDistinctRoundedHeights) {
    std::vector<SectionBlock> blocks;
    // Thirty body blocks outnumber the seven headings, so 12 remains the usual height and even 15
    // stands out against it.
    for (int i = 0; i < 30; ++i) {
        blocks.push_back(measured(u"Body text", 12, 100, i));
    }
    // 23.5 rounds half away from zero to 24, the same size as the 24 before it.
    const std::vector<double> heights{30, 24, 23.5, 20.4, 18, 16, 15};
    for (std::size_t i = 0; i < heights.size(); ++i) {
        blocks.push_back(measured(u"Head", heights[i], 300, static_cast<int>(30 + i)));
    }
    const std::vector<SectionBlock> result = HeadingSections::inferredHeadings(blocks);
    std::vector<std::optional<std::int64_t>> levels;
    // The first 30 results are the body blocks; the headings follow in the order of heights.
    for (std::size_t i = 30; i < result.size(); ++i) {
        levels.push_back(result[i].headingLevel);
    }
    const std::vector<std::optional<std::int64_t>> expected{1, 2, 2, 3, 4, 5, 6};
    EXPECT_EQ(levels, expected);
}

TEST(HeadingSections, InferenceNeedsTwoMeasuredHeights) {
    std::vector<SectionBlock> blocks{measured(u"Results", 24, 70), row(u"Body", 1)};
    // Only the 24 of 'Results' is left as a measured height. With nothing to compare it to, it is
    // not promoted, although it passes as a heading among body text of 14.
    blocks[1].textHeight = 0; // not a measured height
    EXPECT_EQ(HeadingSections::inferredHeadings(blocks), blocks);
}

TEST(HeadingSections, SectionCanInferItsHeadingsFromLayout) {
    // The index 5 matters here, unlike in the inference cases: section() looks blocks up by
    // position, and rows 0 to 4 are taken by the body text.
    std::vector<SectionBlock> blocks = bodyAnd(measured(u"Results", 24, 70, 5));
    blocks.push_back(measured(u"Findings in detail", 14, 150, 6));
    // No block has a level of its own, so without inference there is no heading to enclose row 6.
    EXPECT_FALSE(HeadingSections::section(blocks, onRow(6), true, true, false));
    // With inference 'Results' at 24 becomes a heading over text of 14, and the last block stays
    // body text. The section reaches the end of the list, so it also needs the list to be
    // complete.
    const auto result = HeadingSections::section(blocks, onRow(6), true, true, true);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->text, u"Results\n\nFindings in detail");
}

} // namespace
} // namespace skerra
