#include "skerra/core/ReadingPace.h"

#include "skerra/core/Utf16.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace skerra {
namespace {

TEST(ReadingPace, RangeAndClamping) {
    EXPECT_EQ(ReadingPace::range.minimum, 60);
    EXPECT_EQ(ReadingPace::range.maximum, 900);
    struct Row {
        int speed, clamped;
    };
    const Row rows[] = {{std::numeric_limits<int>::min(), 60},
                        {-5, 60},
                        {0, 60},
                        {59, 60},
                        {60, 60},
                        {300, 300},
                        {900, 900},
                        {901, 900},
                        {std::numeric_limits<int>::max(), 900}};
    for (const Row& row : rows) {
        EXPECT_EQ(ReadingPace::clamped(row.speed), row.clamped) << row.speed;
    }
}

TEST(ReadingPace, BaseTimeUsesTheClampedSpeed) {
    for (int speed : {0, 59, 60}) {
        EXPECT_DOUBLE_EQ(ReadingPace::duration(u"word", speed), 1.0) << speed;
    }
    for (int speed : {900, 5000}) {
        EXPECT_DOUBLE_EQ(ReadingPace::duration(u"word", speed), 60.0 / 900.0) << speed;
    }
}

struct DurationCase {
    std::u16string word;
    double factor; // of the base time at 300 words per minute (0.2 s)
};

class ReadingPaceDuration : public testing::TestWithParam<DurationCase> {};

TEST_P(ReadingPaceDuration, StretchesLongWordsAndPunctuation) {
    const DurationCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ReadingPace::duration(c.word, 300), 0.2 * c.factor) << Utf16::toUtf8(c.word);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingPaceDuration,
    testing::Values(
        // Length: each character beyond the eighth adds 4 %, counting punctuation and
        // user-perceived characters rather than code units.
        DurationCase{u"", 1.0}, DurationCase{u"abcdefgh", 1.0}, DurationCase{u"abcdefghi", 1.04},
        DurationCase{u"abcdefghijkl", 1.16}, DurationCase{u"(abcdefg)", 1.04},
        DurationCase{u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", 1.04},
        DurationCase{u"\U0001F44D\U0001F3FD\U0001F44D\U0001F3FD", 1.0},
        // Sentence ends, also behind closing quotes and brackets.
        DurationCase{u"end.", 2.0}, DurationCase{u"really!", 2.0}, DurationCase{u"why?", 2.0},
        DurationCase{u"end.)\u201D", 2.0}, DurationCase{u"it.'\"]}\u2019", 2.0},
        DurationCase{u"no.\u00BB", 2.0}, DurationCase{u"what?!", 2.0}, DurationCase{u"so...", 2.0},
        DurationCase{u"hippopotamus.", 2.2},
        // Trailing off and clause ends.
        DurationCase{u"wait\u2026", 1.5}, DurationCase{u"(wait\u2026)", 1.5},
        DurationCase{u"so...,", 1.4}, DurationCase{u"then,", 1.4}, DurationCase{u"a;", 1.4},
        DurationCase{u"b:", 1.4}, DurationCase{u"c\u2014", 1.4}, DurationCase{u"d\u2013", 1.4},
        DurationCase{u"\u2014", 1.4},
        // Nothing to add: only closing marks, punctuation elsewhere, or a hyphen.
        DurationCase{u")", 1.0}, DurationCase{u"\"\u201D)", 1.0}, DurationCase{u"3.14", 1.0},
        DurationCase{u"well-", 1.0}, DurationCase{u"\u201Cquoted", 1.0},
        DurationCase{u".\u201Copen", 1.0}));

} // namespace
} // namespace skerra
