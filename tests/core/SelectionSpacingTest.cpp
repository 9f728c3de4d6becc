// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/SelectionSpacing.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace skerra {
namespace {

// Checks how the gaps between text pieces on screen are put back into a selection whose pieces
// were glued together. The helpers build a container of pieces with bounds; the selected string
// must occur exactly once in the joined piece texts, and the bounds then decide between a line
// break, a space or nothing at each seam. Any doubt about the container or the match makes the
// whole result absent instead of giving a partial answer.
InlineTextNode piece(std::u16string text, Rect bounds) {
    return InlineTextNode{ElementRole::staticText, std::move(text), bounds, {}, true};
}
InlineTextNode group(std::vector<InlineTextNode> children) {
    return InlineTextNode{ElementRole::group, u"", {0, 0, 500, 100}, std::move(children), true};
}

const Rect selection{0, 0, 200, 50};

struct SpacingCase {
    const char* name;
    std::u16string selected;
    InlineTextNode container;
    std::optional<std::u16string> expected;
};

TEST(SelectionSpacing, RespacesPieces) {
    const auto hello = piece(u"Hello", {0, 0, 40, 20});
    // Hello ends at x 40 and world starts at 46 on the same line, so the gap of 6 calls for a
    // space. With world at 40 the pieces touch and stay glued.
    const auto sideBySide = group({hello, piece(u"world", {46, 0, 45, 20})});
    InlineTextNode link = piece(u"world", {46, 0, 45, 20});
    link.role = ElementRole::link;
    InlineTextNode partial = piece(u"world", {46, 0, 45, 20});
    partial.complete = false;
    // A seam only matters if the selection crosses it, so "ell" stays as it is. A seam that
    // already has a space gets no second one. For "aa" in "aaa" the matches at 0 and 1 overlap and
    // still count as two.
    const SpacingCase cases[] = {
        {"next line", u"Helloworld", group({hello, piece(u"world", {0, 24, 45, 20})}),
         u"Hello\nworld"},
        {"side by side", u"Helloworld", sideBySide, u"Hello world"},
        {"touching", u"Helloworld", group({hello, piece(u"world", {40, 0, 45, 20})}),
         u"Helloworld"},
        {"cut inside both pieces", u"lowo", sideBySide, u"lo wo"},
        {"inside one piece", u"ell", sideBySide, u"ell"},
        {"untouched pieces are passed over", u"lowo",
         group({piece(u"Say", {0, 0, 30, 20}), hello, piece(u"world", {46, 0, 45, 20}),
                piece(u"!", {95, 0, 5, 20})}),
         u"lo wo"},
        {"spaces kept, none added", u" world ",
         group({piece(u"Hello ", {0, 0, 40, 20}), piece(u"world ", {46, 0, 45, 20})}), u" world "},
        {"occurs twice", u"aa",
         group({piece(u"aa", {0, 0, 20, 20}), piece(u"aa", {30, 0, 20, 20})}), std::nullopt},
        {"overlapping second occurrence", u"aa", group({piece(u"aaa", {0, 0, 20, 20})}),
         std::nullopt},
        {"not found", u"Hello there", sideBySide, std::nullopt},
        {"piece outside the selection bounds", u"Helloworld",
         group({hello, piece(u"world", {300, 0, 45, 20})}), std::nullopt},
        {"piece sharing only an edge with the selection", u"Helloworld",
         group({hello, piece(u"world", {200, 0, 45, 20})}), std::nullopt},
        {"piece of another role", u"Helloworld", group({hello, link}), std::nullopt},
        {"incomplete piece", u"Helloworld", group({hello, partial}), std::nullopt},
        {"empty piece", u"Helloworld",
         group({hello, piece(u"", {46, 0, 45, 20}), piece(u"world", {46, 0, 45, 20})}),
         std::nullopt},
        {"no children", u"Hello", group({}), std::nullopt},
        {"empty selection", u"", sideBySide, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SelectionSpacing::text(c.selected, c.container, selection), c.expected) << c.name;
    }
    EXPECT_EQ(SelectionSpacing::text(u"Helloworld", sideBySide, Rect{0, 0, 0, 50}), std::nullopt)
        << "empty selection bounds";
    // This is a copy, so the shared container stays complete.
    auto incompleteContainer = sideBySide;
    incompleteContainer.complete = false;
    EXPECT_EQ(SelectionSpacing::text(u"Helloworld", incompleteContainer, selection), std::nullopt)
        << "incomplete container";
}

TEST(SelectionSpacing, Limits) {
    std::vector<InlineTextNode> many;
    // Each piece is 1 wide at x 0 to 127, inside the selection's width of 200, so the bounds
    // cannot be what rejects the list once a 129th piece is added.
    for (int i = 0; i < 128; ++i) {
        many.push_back(piece(i == 0 ? u"first" : u"x", {static_cast<double>(i), 0, 1, 20}));
    }
    EXPECT_EQ(SelectionSpacing::text(u"first", group(many), selection), u"first");
    many.push_back(piece(u"x", {1, 0, 1, 20}));
    EXPECT_EQ(SelectionSpacing::text(u"first", group(many), selection), std::nullopt);

    const std::u16string longest(16000, u'a');
    // The piece has 16,001 units but the selection only 16,000, which shows that the limit applies
    // to the selected text. The closing b leaves just one place where the run of a's fits.
    const auto oneLong = group({piece(longest + u"b", {0, 0, 40, 20})});
    EXPECT_EQ(SelectionSpacing::text(longest, oneLong, selection), longest);
    EXPECT_EQ(SelectionSpacing::text(longest + u"b", group({piece(longest + u"b", {0, 0, 40, 20})}),
                                     selection),
              std::nullopt);

    // A separator that pushes the result over the limit.
    const std::u16string half(8000, u'a');
    const auto twoLines =
        group({piece(half, {0, 0, 40, 20}), piece(u"b" + half.substr(1), {0, 24, 40, 20})});
    // 8,000 + 1 + 7,999 gives exactly 16,000 units, which is allowed as a selection, but the line
    // break between the two lines makes 16,001.
    const std::u16string glued = half + u"b" + half.substr(1);
    EXPECT_EQ(SelectionSpacing::text(glued, twoLines, selection), std::nullopt);

    std::vector<InlineTextNode> bulky;
    // Each piece repeats its own letter, from a to e, and five of 12,800 units reach the joined
    // limit of 64,000 exactly.
    for (int i = 0; i < 5; ++i) {
        bulky.push_back(
            piece(std::u16string(12'800, static_cast<char16_t>(u'a' + i)), {0, 0, 40, 20}));
    }
    EXPECT_EQ(SelectionSpacing::text(u"b", group(bulky), selection), std::nullopt)
        << "64,000 units joined is still fine, but 'b' occurs many times";
    // "ab" occurs only at the seam between the first two pieces. Their bounds are identical, so no
    // separator is added.
    EXPECT_EQ(SelectionSpacing::text(u"ab", group(bulky), selection), u"ab");
    bulky.push_back(piece(u"z", {0, 0, 40, 20}));
    EXPECT_EQ(SelectionSpacing::text(u"ab", group(bulky), selection), std::nullopt)
        << "joined text over 64,000 units";
}

} // namespace
} // namespace skerra
