// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/FocalPoint.h"

#include "skerra/core/Utf16.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace skerra {
namespace {

struct FocalCase {
    std::u16string word;
    std::int64_t index;
};

class FocalPointIndex : public testing::TestWithParam<FocalCase> {};

TEST_P(FocalPointIndex, PicksTheFocalCharacter) {
    const FocalCase& c = GetParam();
    EXPECT_EQ(FocalPoint::index(c.word), c.index) << Utf16::toUtf8(c.word);
}

std::u16string letters(std::size_t count) {
    return std::u16string(count, u'a');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FocalPointIndex,
    testing::Values(FocalCase{u"", 0}, FocalCase{u"a", 0}, FocalCase{u"?", 0},
                    FocalCase{u"read", 1}, FocalCase{u"reading", 2}, FocalCase{u"(reading", 3},
                    FocalCase{u"\u201Creading.\u201D", 3}, FocalCase{u"well-known", 3},
                    FocalCase{u"2024", 1}, FocalCase{u"(\u00BD)", 1}, FocalCase{u"\u0663\u0664", 1},
                    // Offsets by core length, including the jumps at 18, 19 and 26.
                    FocalCase{letters(2), 1}, FocalCase{letters(5), 1}, FocalCase{letters(6), 2},
                    FocalCase{letters(8), 2}, FocalCase{letters(9), 3}, FocalCase{letters(12), 3},
                    FocalCase{letters(13), 4}, FocalCase{letters(17), 4}, FocalCase{letters(18), 5},
                    FocalCase{letters(19), 9}, FocalCase{letters(25), 12},
                    FocalCase{letters(26), 15}, FocalCase{letters(30), 18},
                    FocalCase{letters(40), 24},
                    // Off a letter: the nearer side wins, the left one at equal distance.
                    FocalCase{u"I'm", 0}, FocalCase{u"a-b", 0}, FocalCase{u"a----bcdef", 5},
                    // Punctuation only keeps the position from its whole length.
                    FocalCase{u"...", 1}, FocalCase{u"\u2014\u2014", 1},
                    // Characters are grapheme clusters, not code units.
                    FocalCase{u"\U0001F600\U0001F600read", 3},
                    FocalCase{u"\U0001F468\u200D\U0001F469\u200D\U0001F467ab", 2},
                    FocalCase{u"e\u0301te\u0301", 1},
                    FocalCase{u"\U0001D400\U0001D401\U0001D402", 1}));

} // namespace
} // namespace skerra
