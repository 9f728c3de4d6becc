// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/InlineParagraph.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace skerra {
namespace {

// Builds small trees of text nodes by hand and checks how they turn into the text of one
// paragraph. The helpers below make the nodes, and tables of named cases pair trees, or pairs of
// nodes, with the expected result. Text from a tree is checked first, then the separator chosen
// between two runs, then whether two pieces belong side by side on a line. The last test gathers
// such pieces from a container into a new group node and passes that node on to the text step. An
// absent optional means that no paragraph is given, which is different from an empty string.
InlineTextNode leaf(ElementRole role, std::u16string text, Rect bounds) {
    return InlineTextNode{std::move(role), std::move(text), bounds, {}, true};
}
InlineTextNode staticText(std::u16string text, Rect bounds) {
    return leaf(ElementRole::staticText, std::move(text), bounds);
}
// The default bounds have a real width and height. That matters for the "empty nested group" case:
// a childless group of this size spoils its paragraph, while the zero-width group in the heading
// case is skipped.
InlineTextNode container(ElementRole role, std::vector<InlineTextNode> children,
                         Rect bounds = {0, 0, 500, 100}) {
    return InlineTextNode{std::move(role), u"", bounds, std::move(children), true};
}
// Takes the node by value, so the caller's node stays complete. Only the node itself is marked,
// not its children; in the text cases one incomplete run, nested group or root is enough to leave
// the whole text absent.
InlineTextNode incomplete(InlineTextNode node) {
    node.complete = false;
    return node;
}

// Right edge at 40 and bottom at 20, which the other rectangles are measured from: x = 44 leaves a
// gap of 4 points on the same line, x = 40.5 a gap of 0.5, and y = 24 starts on the next line.
const Rect first{0, 0, 40, 20};

struct TextCase {
    const char* name;
    InlineTextNode root;
    // Absent when no pointer is involved. When set, the point must fall inside one of the runs:
    // with runs at 0-40 and 44-84, x = 50 gives the text, but x = 42 lies in the gap and gives
    // none.
    std::optional<Point> point;
    std::optional<std::u16string> expected;
};

// The cases separate three outcomes for a child: it adds its text, it is skipped (empty static
// text), or it spoils the whole paragraph (an image, a button, an empty link, a nested paragraph
// or heading).
TEST(InlineParagraph, Text) {
    const auto hello = staticText(u"Hello", first);
    // Role and text are fixed, so the place of the link alone decides what is put between it and
    // the run before.
    const auto world = [](Rect r) {
        return leaf(ElementRole::link, u"world", r);
    };
    // Groups and headings are checked for the vertical gap between lines, paragraphs are not.
    // After a first line ending at y = 20, a group accepts a second line at 37 (gap 17) and
    // refuses one at 60 (gap 40), which a paragraph still joins. The text with NULs is built with
    // an explicit length of 4, because a plain literal would end at its first NUL; its cells read
    // " a b" and are trimmed to "a b".
    const TextCase cases[] = {
        {"gap wider than threshold",
         container(ElementRole::paragraph, {hello, world({44, 0, 40, 20})}), std::nullopt,
         u"Hello world"},
        {"gap under threshold glues",
         container(ElementRole::paragraph, {hello, world({40.5, 0, 40, 20})}), std::nullopt,
         u"Helloworld"},
        {"next line gets a line feed",
         container(ElementRole::paragraph, {hello, world({0, 24, 40, 20})}), std::nullopt,
         u"Hello\nworld"},
        {"group with a gap of two lines",
         container(ElementRole::group, {hello, staticText(u"world", {0, 60, 40, 20})}),
         std::nullopt, std::nullopt},
        {"paragraph skips the gap check",
         container(ElementRole::paragraph, {hello, staticText(u"world", {0, 60, 40, 20})}),
         std::nullopt, u"Hello\nworld"},
        {"group within the allowed gap",
         container(ElementRole::group, {hello, staticText(u"world", {0, 37, 40, 20})}),
         std::nullopt, u"Hello\nworld"},
        {"heading is gap-checked too",
         container(ElementRole::heading, {hello, staticText(u"world", {0, 60, 40, 20})}),
         std::nullopt, std::nullopt},
        {"trailing space needs no separator",
         container(ElementRole::paragraph, {staticText(u"Hello ", first), world({60, 0, 40, 20})}),
         std::nullopt, u"Hello world"},
        {"image spoils the paragraph",
         container(ElementRole::paragraph, {hello, leaf(ElementRole::image, u"", {44, 0, 20, 20})}),
         std::nullopt, std::nullopt},
        {"button spoils the paragraph",
         container(ElementRole::paragraph,
                   {hello, leaf(ElementRole::button, u"Go", {44, 0, 20, 20})}),
         std::nullopt, std::nullopt},
        {"empty static text is skipped",
         container(ElementRole::paragraph,
                   {hello, staticText(u"", {44, 0, 0, 0}), world({44, 0, 40, 20})}),
         std::nullopt, u"Hello world"},
        {"empty group without width in a heading is skipped",
         container(ElementRole::heading, {leaf(ElementRole::group, u"", {0, 0, 0, 20}), hello}),
         std::nullopt, u"Hello"},
        {"empty link spoils the paragraph",
         container(ElementRole::paragraph, {hello, leaf(ElementRole::link, u"", {44, 0, 40, 20})}),
         std::nullopt, std::nullopt},
        {"group with one run and no text", container(ElementRole::group, {hello}), std::nullopt,
         std::nullopt},
        {"heading leaf with text", leaf(ElementRole::heading, u"Title", first), std::nullopt,
         u"Title"},
        {"group leaf with text", leaf(ElementRole::group, u"Note", first), std::nullopt, u"Note"},
        {"paragraph leaf is not a run", leaf(ElementRole::paragraph, u"Text", first), std::nullopt,
         std::nullopt},
        {"nested paragraph",
         container(ElementRole::paragraph,
                   {hello, container(ElementRole::paragraph, {world({44, 0, 40, 20})})}),
         std::nullopt, std::nullopt},
        {"nested heading",
         container(ElementRole::group,
                   {hello, container(ElementRole::heading, {world({44, 0, 40, 20})})}),
         std::nullopt, std::nullopt},
        {"nested group is flattened",
         container(ElementRole::paragraph,
                   {hello, container(ElementRole::group, {world({44, 0, 40, 20}),
                                                          staticText(u"again", {88, 0, 40, 20})})}),
         std::nullopt, u"Hello world again"},
        {"link with children is a container",
         container(ElementRole::paragraph,
                   {hello, container(ElementRole::link, {world({44, 0, 40, 20})})}),
         std::nullopt, u"Hello world"},
        {"empty nested group",
         container(ElementRole::paragraph, {hello, container(ElementRole::group, {})}),
         std::nullopt, std::nullopt},
        {"incomplete run",
         container(ElementRole::paragraph, {hello, incomplete(world({44, 0, 40, 20}))}),
         std::nullopt, std::nullopt},
        {"incomplete nested group",
         container(ElementRole::paragraph,
                   {hello, incomplete(container(ElementRole::group, {world({44, 0, 40, 20})}))}),
         std::nullopt, std::nullopt},
        {"incomplete root", incomplete(leaf(ElementRole::heading, u"Title", first)), std::nullopt,
         std::nullopt},
        {"pointer in a run", container(ElementRole::paragraph, {hello, world({44, 0, 40, 20})}),
         Point{50, 10}, u"Hello world"},
        {"pointer between runs", container(ElementRole::paragraph, {hello, world({44, 0, 40, 20})}),
         Point{42, 10}, std::nullopt},
        // List items: the bullet is not a word, in a run of its own or in the item's text.
        {"bullet run of a list item",
         container(ElementRole::group, {staticText(u"\u2022 ", {0, 0, 10, 20}),
                                        staticText(u"Brenda", {10, 0, 50, 20})}),
         std::nullopt, u"Brenda"},
        {"bullet in a list item's own text", leaf(ElementRole::group, u"\u2022 Morven", first),
         std::nullopt, u"Morven"},
        {"numbered marker stays", leaf(ElementRole::group, u"1. Ellis", first), std::nullopt,
         u"1. Ellis"},
        {"bullet glued to a word stays", leaf(ElementRole::group, u"\u2022x", first), std::nullopt,
         u"\u2022x"},
        {"root role outside the set",
         container(ElementRole::webArea, {hello, world({44, 0, 40, 20})}), std::nullopt,
         std::nullopt},
        {"NUL cells become spaces and are trimmed",
         container(ElementRole::paragraph,
                   {staticText(std::u16string(u"\0a\0b", 4), first), world({44, 0, 40, 20})}),
         std::nullopt, u"a b world"},
        {"only blank runs", container(ElementRole::paragraph, {staticText(u"  ", first)}),
         std::nullopt, std::nullopt},
        {"runs joined in tree order, not by position",
         container(ElementRole::paragraph, {staticText(u"second", {0, 24, 40, 20}), hello}),
         std::nullopt, u"secondHello"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InlineParagraph::text(c.root, c.point), c.expected) << c.name;
    }
}

TEST(InlineParagraph, TextLongerThanAParagraphIsAbsent) {
    // Both runs have the same bounds, so they overlap and no separator is added between them. The
    // length is then exactly 2000 + 2000 = 4000 code units, the longest text still returned.
    const auto root =
        container(ElementRole::paragraph, {staticText(std::u16string(2000, u'a'), first),
                                           staticText(std::u16string(2000, u'b'), first)});
    EXPECT_EQ(InlineParagraph::text(root, std::nullopt)->size(), 4000u);
    // The copy leaves the root at the limit; one more code unit in its second run makes 4001, and
    // the result is absent rather than cut short.
    auto longer = root;
    longer.children[1].text += u'b';
    EXPECT_EQ(InlineParagraph::text(longer, std::nullopt), std::nullopt);
}

// Previous and next follow the order in the tree, not the position on screen, so the next run may
// lie to the left of the previous one or above it.
struct SeparatorCase {
    const char* name;
    std::u16string previous;
    Rect previousBounds;
    std::u16string next;
    Rect nextBounds;
    // A view is enough here because the expected values are string literals, which outlive the
    // table.
    std::u16string_view expected;
};

TEST(InlineParagraph, Separator) {
    // On one line the gap is compared with a threshold that grows with the text height, between
    // one and four points. At 20 points high a gap of 4 gives a space and a gap of 2 gives
    // nothing. The distance counts in both directions: a next run ending at 40 before a previous
    // one starting at 50 still gets a space. Runs overlapping by only half their height (0-20 and
    // 10-30) are not on one line, so the lower one gets a line feed. White space already at the
    // seam, or empty text or bounds, gives no separator.
    const SeparatorCase cases[] = {
        {"gap on one line", u"a", first, u"b", {44, 0, 40, 20}, u" "},
        {"touching on one line", u"a", first, u"b", {42, 0, 40, 20}, u""},
        {"overlapping on one line", u"a", first, u"b", {30, 0, 40, 20}, u""},
        {"next before previous on one line", u"a", {50, 0, 40, 20}, u"b", first, u" "},
        {"later line", u"a", first, u"b", {0, 24, 40, 20}, u"\n"},
        {"earlier line", u"a", {0, 24, 40, 20}, u"b", first, u""},
        {"half overlap is not one line", u"a", first, u"b", {100, 10, 40, 20}, u"\n"},
        {"white space at the end", u"a ", first, u"b", {44, 0, 40, 20}, u""},
        {"no-break space at the start", u"a", first, u"\u00a0b", {44, 0, 40, 20}, u""},
        {"space under a combining mark", u"a \u0301", first, u"b", {44, 0, 40, 20}, u""},
        {"NUL at the seam", std::u16string(u"a\0", 2), first, u"b", {44, 0, 40, 20}, u""},
        {"empty text", u"", first, u"b", {44, 0, 40, 20}, u""},
        {"empty bounds", u"a", Rect{0, 0, 0, 20}, u"b", {44, 0, 40, 20}, u""},
        {"negative sizes are normalised", u"a", {40, 20, -40, -20}, u"b", {84, 20, -40, -20}, u" "},
        {"small threshold floor of one point", u"a", {0, 0, 10, 5}, u"b", {11.5, 0, 10, 5}, u" "},
        {"large threshold cap of four points",
         u"a",
         {0, 0, 40, 100},
         u"b",
         {43.5, 0, 40, 100},
         u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InlineParagraph::separator(staticText(c.previous, c.previousBounds),
                                             staticText(c.next, c.nextBounds)),
                  c.expected)
            << c.name;
    }
}

struct AdjacentCase {
    const char* name;
    InlineTextNode left;
    InlineTextNode right;
    bool expected;
};

// Each refused case breaks one condition of an otherwise joining pair, so a failure points at the
// rule that changed.
TEST(InlineParagraph, Adjacent) {
    // Ends at x = 50, so a right piece at 62 leaves the largest accepted gap of 12 points, and one
    // at 49 the largest accepted overlap of 1 point.
    const Rect a{0, 0, 50, 18};
    const auto piece = [](Rect r) {
        return staticText(u"word", r);
    };
    // The height difference is measured against the smaller piece: 20 and 25 differ by 5, exactly
    // a quarter of 20, and join; 18 and 23 also differ by 5, but a quarter of 18 is 4.5, so they
    // do not.
    const AdjacentCase cases[] = {
        {"touching pieces", piece(a), piece({52, 0, 30, 18}), true},
        {"gap at the limit", piece(a), piece({62, 0, 30, 18}), true},
        {"gap past the limit", piece(a), piece({62.5, 0, 30, 18}), false},
        {"overlap of one point", piece(a), piece({49, 0, 30, 18}), true},
        {"overlap past one point", piece(a), piece({48.5, 0, 30, 18}), false},
        {"161 code units", staticText(std::u16string(161, u'x'), a), piece({52, 0, 30, 18}), false},
        {"160 code units", staticText(std::u16string(160, u'x'), a), piece({52, 0, 30, 18}), true},
        {"65 points high", piece({0, 0, 50, 65}), piece({52, 0, 30, 65}), false},
        {"heights differ by more than a quarter", piece(a), piece({52, 0, 30, 23}), false},
        {"heights differ by a quarter", piece({0, 0, 50, 20}), piece({52, 0, 30, 25}), true},
        {"different rows", piece(a), piece({52, 18, 30, 18}), false},
        {"line break in text", staticText(u"a\nb", a), piece({52, 0, 30, 18}), false},
        {"empty text", staticText(u"", a), piece({52, 0, 30, 18}), false},
        {"link", leaf(ElementRole::link, u"word", a), piece({52, 0, 30, 18}), false},
        {"incomplete", incomplete(piece(a)), piece({52, 0, 30, 18}), false},
        {"empty bounds", piece({0, 0, 50, 0}), piece({52, 0, 30, 18}), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InlineParagraph::adjacent(c.left, c.right), c.expected) << c.name;
    }
}

TEST(InlineParagraph, SiblingLine) {
    const auto one = staticText(u"One", {0, 0, 50, 18});
    const auto two = staticText(u"two", {52, 0, 30, 18});
    const auto three = staticText(u"three", {84, 0, 40, 18});
    const auto far = staticText(u"far", {300, 0, 40, 18});
    const auto below = staticText(u"below", {0, 40, 40, 18});
    // A web area is accepted as the container here, though it is refused as the root of a
    // paragraph. The pieces found in it therefore have to come back wrapped in a group.
    const auto page = container(ElementRole::webArea, {below, one, two, three, far});

    // The point lies in "two" (52-82). The line grows from there both ways: left to "one",
    // stopping at "below" on another row, and right to "three", stopping at "far", 176 points
    // away.
    const auto line = InlineParagraph::siblingLine(page, {60, 5});
    ASSERT_TRUE(line);
    // The bounds are the union of the three pieces, from 0 to 84 + 40 = 124. The group has no text
    // of its own, so its text comes from the children.
    EXPECT_EQ(*line,
              (InlineTextNode{ElementRole::group, u"", {0, 0, 124, 18}, {one, two, three}, true}));
    // Gaps of 2 points are under the 2.16-point threshold of 18-point text.
    EXPECT_EQ(InlineParagraph::text(*line, std::nullopt), u"Onetwothree");

    EXPECT_EQ(InlineParagraph::siblingLine(page, {310, 5}), std::nullopt) << "lone piece";
    EXPECT_EQ(InlineParagraph::siblingLine(page, {200, 5}), std::nullopt) << "on no piece";
    // The same three pieces join inside the web area; only the container's role makes the
    // difference.
    EXPECT_EQ(
        InlineParagraph::siblingLine(container(ElementRole::paragraph, {one, two, three}), {60, 5}),
        std::nullopt)
        << "container role";
    // "x" covers 55-65 inside "two" at 52-82, so the point at 60 hits both and no single starting
    // piece can be chosen.
    const auto overlapping =
        container(ElementRole::group, {one, two, staticText(u"x", {55, 0, 10, 18})});
    EXPECT_EQ(InlineParagraph::siblingLine(overlapping, {60, 5}), std::nullopt)
        << "two pieces under the pointer";
    EXPECT_EQ(InlineParagraph::siblingLine(
                  container(ElementRole::group, {one, leaf(ElementRole::link, u"two", two.bounds)}),
                  {60, 5}),
              std::nullopt)
        << "piece under the pointer is a link";
    // The line stops at the first piece that does not join.
    const auto partial = InlineParagraph::siblingLine(
        container(ElementRole::group, {one, two, far, three}), {10, 5});
    // Neighbours are taken in child order. "three" would touch "two" by position, but "far" stands
    // between them in the list and ends the line before "three" is reached.
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->children, (std::vector<InlineTextNode>{one, two}));
}

} // namespace
} // namespace skerra
