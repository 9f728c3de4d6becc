// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/CharacterSearch.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace skerra {
namespace {

// A text laid out in a grid of 8 × 16 point cells from (100, 200): each entry of `lines` is a
// printed line; a line feed (or the space of a wrap) ends every line but the last, with a
// zero-wide box after the line's last character unless `newlineBoxes` is false.
struct GridText {
    std::map<std::int64_t, Rect> boxes;
    std::int64_t length = 0;
    mutable int queries = 0;

    GridText(const std::vector<std::u16string>& lines, bool newlineBoxes = true) {
        for (std::size_t row = 0; row < lines.size(); ++row) {
            const double y = 200 + 16.0 * static_cast<double>(row);
            for (std::size_t column = 0; column < lines[row].size(); ++column) {
                boxes[length++] = Rect{100 + 8.0 * static_cast<double>(column), y, 8, 16};
            }
            if (row + 1 < lines.size()) {
                if (newlineBoxes) {
                    boxes[length] =
                        Rect{100 + 8.0 * static_cast<double>(lines[row].size()), y, 0, 16};
                }
                ++length;
            }
        }
    }

    CharacterSearch::CharacterBox query() const {
        return [this](std::int64_t offset) -> std::optional<Rect> {
            ++queries;
            const auto found = boxes.find(offset);
            if (found == boxes.end()) {
                return std::nullopt;
            }
            return found->second;
        };
    }
};

TEST(CharacterSearch, FindsTheCharacterUnderThePointOrTheNearestOfItsLine) {
    // "Fog comes in" (offsets 0-11), line feed 12, "from the south-west" (13-31), line feed
    // 32, "fast." (33-37).
    const GridText text({u"Fog comes in", u"from the south-west", u"fast."});
    struct Case {
        const char* name;
        Point point;
        std::optional<std::int64_t> offset;
    };
    const Case cases[] = {
        {"first character", {101, 201}, 0},
        {"middle of the middle line", {100 + 8 * 5 + 4, 224}, 13 + 5},
        {"last character", {100 + 8 * 4 + 7.9, 247}, 37},
        {"left margin of a line", {40, 220}, 13},
        {"past the end of a short line", {300, 208}, 11},
        {"past the end of the last line", {400, 240}, 37},
        {"above the text", {120, 199}, std::nullopt},
        {"below the text", {120, 248}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharacterSearch::offsetAt(c.point, text.length, text.query()), c.offset);
    }
}

TEST(CharacterSearch, StepsOverCharactersWithoutBoxes) {
    const GridText text({u"one", u"two", u"three", u"four", u"five"}, false);
    // The middle of the search lands on a line feed with no box: its neighbours answer.
    EXPECT_EQ(
        CharacterSearch::offsetAt({100 + 8 * 2 + 1, 200 + 16 * 2 + 1}, text.length, text.query()),
        std::optional<std::int64_t>(8 + 2));

    const auto nothing = [](std::int64_t) {
        return std::optional<Rect>{};
    };
    EXPECT_EQ(CharacterSearch::offsetAt({101, 201}, 1000, nothing), std::nullopt);
    EXPECT_EQ(CharacterSearch::offsetAt({101, 201}, 0, nothing), std::nullopt);
}

TEST(CharacterSearch, AsksForFewBoxesInALongText) {
    // 2000 lines of 60 characters: about 120 000 code units.
    const GridText text(std::vector<std::u16string>(2000, std::u16string(60, u'x')));
    const Point point{100 + 8 * 30 + 3, 200 + 16 * 1234 + 3};
    EXPECT_EQ(CharacterSearch::offsetAt(point, text.length, text.query()),
              std::optional<std::int64_t>(1234 * 61 + 30));
    EXPECT_LE(text.queries, 20);

    // Absurd boxes (all the same) never make it loop past its budget.
    int asked = 0;
    const auto same = [&](std::int64_t) {
        ++asked;
        return std::optional<Rect>(Rect{0, 0, 0, 0});
    };
    EXPECT_EQ(CharacterSearch::offsetAt({5, 5}, 1'000'000, same), std::nullopt);
    EXPECT_LE(asked, CharacterSearch::maximumQueries);
}

} // namespace
} // namespace skerra
