// SPDX-License-Identifier: GPL-3.0-or-later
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
        DurationCase{u".\u201Copen", 1.0},
        // A Chinese or Japanese character or a Korean syllable counts as two characters,
        // punctuation and other scripts as one.
        DurationCase{u"\u8BFB\u4E66", 1.0},                                // 读书
        DurationCase{u"\u4E2D\u534E\u4EBA\u6C11\u5171\u548C\u56FD", 1.24}, // 中华人民共和国
        DurationCase{u"\u30B3\u30FC\u30D2\u30FC\u30BC\u30EA\u30FC", 1.24}, // コーヒーゼリー
        DurationCase{u"\uD55C\uAD6D\uC5B4\uB85C\uB9CC", 1.08},             // 한국어로만
        DurationCase{u"\u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22\u0E07\u0E48\u0E32\u0E22",
                     1.08}, // ภาษาไทยง่าย: ten Thai clusters
        // Chinese, Japanese, Arabic and Devanagari sentence and clause marks, also behind
        // full-width closing brackets and corner quotes.
        DurationCase{u"\u8BFB\u4E66\u3002", 2.0}, DurationCase{u"\u5417\uFF1F", 2.0},
        DurationCase{u"\u597D\uFF01\u300D", 2.0}, DurationCase{u"\u5B8C\u3002\uFF09", 2.0},
        DurationCase{u"\u0643\u064A\u0641\u061F", 2.0}, DurationCase{u"\u0939\u0948\u0964", 2.0},
        DurationCase{u"\u4F60\u597D\uFF0C", 1.4}, DurationCase{u"\u3068\u3001", 1.4},
        DurationCase{u"\u8BF4\uFF1A", 1.4}, DurationCase{u"\u4E14\uFF1B", 1.4},
        DurationCase{u"\u0644\u0643\u0646\u060C", 1.4}, DurationCase{u"\u7B49\u22EF", 1.5}));

} // namespace
} // namespace skerra
