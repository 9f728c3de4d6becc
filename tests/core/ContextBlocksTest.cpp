// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ContextBlocks.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace skerra {
namespace {

using Blocks = std::optional<std::vector<SectionBlock>>;

// A complete static text leaf without children. Cases that need an unusable piece change its role
// or completeness afterwards.
InlineTextNode piece(std::u16string text, Rect bounds) {
    return InlineTextNode{ElementRole::staticText, std::move(text), bounds, {}, true};
}
// The container has no text of its own and null bounds, so the bounds expected of a line have to
// come from its pieces: {0, 0, 40, 18} and {43, 0, 20, 18} join to {0, 0, 63, 18}.
InlineTextNode lineOf(std::vector<InlineTextNode> pieces) {
    return InlineTextNode{ElementRole::group, u"", Rect::null(), std::move(pieces), true};
}
// Members other than text and bounds keep their defaults, which is also what the field cases
// expect of each paragraph's block.
SectionBlock body(std::u16string text, Rect bounds) {
    SectionBlock block;
    block.text = std::move(text);
    block.bounds = bounds;
    return block;
}

// The last paragraph ends with a separator too, so the 64 paragraph case also checks that the
// trailing blank line adds no 65th block.
std::u16string paragraphsText(int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        text += u"para\n\n";
    }
    return text;
}

// An absent result and an empty list differ: std::nullopt means the input could not be turned into
// blocks, while an empty vector means it could but held no text.
struct BlocksCase {
    const char* name;
    ContextBlockInput input;
    Blocks expected;
};

TEST(ContextBlocks, BlocksFromOneInput) {
    const Rect field{0, 0, 300, 200};
    const Rect p1{0, 0, 300, 20};
    const Rect p2{0, 40, 300, 20};
    const SectionBlock title{u"Title", 1, {0, 0, 100, 30}, Rect{0, 0, 60, 30}, 30.0, true};
    auto brokenLine = lineOf({piece(u"a", {0, 0, 10, 16}), piece(u"b", {12, 0, 10, 16})});
    brokenLine.complete = false;
    auto brokenPiece = lineOf({piece(u"a", {0, 0, 10, 16}), piece(u"b", {12, 0, 10, 16})});
    brokenPiece.children[1].complete = false;
    auto linkPiece = lineOf({piece(u"a", {0, 0, 10, 16}), piece(u"b", {12, 0, 10, 16})});
    linkPiece.children[1].role = ElementRole::link;
    // These are the pieces of the accepted "line of two pieces" case, so the container's role
    // alone makes this one absent.
    auto paragraphLine = lineOf({piece(u"Read", {0, 0, 40, 18}), piece(u"on", {43, 0, 20, 18})});
    paragraphLine.role = ElementRole::paragraph;

    // Fields split at blank lines. Without paragraph bounds each block takes the whole field's
    // rectangle; with them there must be one per paragraph, so {p1} for A and B gives no result.
    // The NUL case passes the length 6 because a plain literal would end at its first NUL; its
    // last NUL becomes a paragraph of white space, which is dropped. Among the lines, "on" starts
    // 3 after "Read" ends at 40 and joins it, whereas "far" starts 137 after the joined text ends
    // at 63, and one piece left over makes the whole line absent.
    const BlocksCase cases[] = {
        {"blank block", ContextBlockInput::block(body(u"   ", field)), std::vector<SectionBlock>{}},
        {"block kept unchanged", ContextBlockInput::block(title), std::vector<SectionBlock>{title}},
        {"block text is not trimmed", ContextBlockInput::block(body(u" x ", field)),
         std::vector<SectionBlock>{body(u" x ", field)}},
        {"field without paragraph bounds", ContextBlockInput::field(u"A\n\nB", field),
         std::vector<SectionBlock>{body(u"A", field), body(u"B", field)}},
        {"field with one bound for two paragraphs",
         ContextBlockInput::field(u"A\n\nB", field, {p1}), std::nullopt},
        {"field with a bound per paragraph", ContextBlockInput::field(u"A\n\nB", field, {p1, p2}),
         std::vector<SectionBlock>{body(u"A", p1), body(u"B", p2)}},
        {"field NUL cells become spaces",
         ContextBlockInput::field(std::u16string(u"a\0b\n\n\0", 6), field),
         std::vector<SectionBlock>{body(u"a b", field)}},
        {"field of 64 paragraphs", ContextBlockInput::field(paragraphsText(64), field),
         std::vector<SectionBlock>(64, body(u"para", field))},
        {"field of 65 paragraphs", ContextBlockInput::field(paragraphsText(65), field),
         std::nullopt},
        {"empty field", ContextBlockInput::field(u"", field), std::vector<SectionBlock>{}},
        {"line of one piece", ContextBlockInput::line(lineOf({piece(u"Menu", {10, 20, 40, 16})})),
         std::vector<SectionBlock>{
             {u"Menu", std::nullopt, {10, 20, 40, 16}, Rect{10, 20, 40, 16}, 16.0, true}}},
        {"list item of one piece loses its bullet",
         ContextBlockInput::line(lineOf({piece(u"\u2022 Brenda", {10, 20, 60, 16})})),
         std::vector<SectionBlock>{
             {u"Brenda", std::nullopt, {10, 20, 60, 16}, Rect{10, 20, 60, 16}, 16.0, true}}},
        {"line of two pieces",
         ContextBlockInput::line(
             lineOf({piece(u"Read", {0, 0, 40, 18}), piece(u"on", {43, 0, 20, 18})})),
         std::vector<SectionBlock>{
             {u"Read on", std::nullopt, {0, 0, 63, 18}, std::nullopt, 18.0, false}}},
        {"line height is the smallest piece's",
         ContextBlockInput::line(
             lineOf({piece(u"Read", {0, 0, 40, 18}), piece(u"on", {43, 0, 20, 16})})),
         std::vector<SectionBlock>{
             {u"Read on", std::nullopt, {0, 0, 63, 18}, std::nullopt, 16.0, false}}},
        {"pieces on different rows",
         ContextBlockInput::line(
             lineOf({piece(u"Read", {0, 0, 40, 18}), piece(u"on", {0, 30, 20, 18})})),
         std::nullopt},
        {"line only partly joined",
         ContextBlockInput::line(
             lineOf({piece(u"Read", {0, 0, 40, 18}), piece(u"on", {43, 0, 20, 18}),
                     piece(u"far", {200, 0, 20, 18})})),
         std::nullopt},
        {"incomplete line", ContextBlockInput::line(brokenLine), std::nullopt},
        {"incomplete piece", ContextBlockInput::line(brokenPiece), std::nullopt},
        {"piece of another role", ContextBlockInput::line(linkPiece), std::nullopt},
        {"line without pieces", ContextBlockInput::line(lineOf({})), std::nullopt},
        {"line container of another role", ContextBlockInput::line(paragraphLine), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ContextBlocks::blocks(c.input), c.expected) << c.name;
    }
}

// A caller never gets part of the blocks: the result covers all the inputs or is absent.
TEST(ContextBlocks, BlocksOfSeveralInputsAreConcatenatedOrAbsentTogether) {
    const Rect field{0, 0, 300, 200};
    std::vector<ContextBlockInput> inputs{
        ContextBlockInput::block(body(u"Title", field)),
        ContextBlockInput::block(body(u"", field)),
        ContextBlockInput::field(u"A\n\nB", field),
    };
    // The empty second input adds nothing and is no failure: 1 + 0 + 2 blocks, in input order.
    EXPECT_EQ(
        ContextBlocks::blocks(inputs),
        (std::vector<SectionBlock>{body(u"Title", field), body(u"A", field), body(u"B", field)}));
    // A line without pieces cannot be read, so the three blocks found before it are given up as
    // well.
    inputs.push_back(ContextBlockInput::line(lineOf({})));
    EXPECT_EQ(ContextBlocks::blocks(inputs), std::nullopt);
    // No inputs means nothing failed, hence an empty list and not an absent one.
    EXPECT_EQ(ContextBlocks::blocks(std::vector<ContextBlockInput>{}), std::vector<SectionBlock>{});
}

TEST(ContextBlockInput, CharacterCountIsInGraphemeClusters) {
    // A line's count is the sum over its pieces, 2 + 3, with nothing added for a join between
    // them.
    EXPECT_EQ(
        ContextBlockInput::line(lineOf({piece(u"ab", {}), piece(u"cde", {})})).characterCount(), 5);
    // A decomposed letter, a flag and a family emoji are one character each.
    EXPECT_EQ(ContextBlockInput::block(body(u"e\u0301\U0001F1EB\U0001F1F7"
                                            u"\U0001F468\u200D\U0001F469\u200D\U0001F467",
                                            {}))
                  .characterCount(),
              3);
    // A carriage return with its line feed is one cluster, so these four code units count as 3.
    EXPECT_EQ(ContextBlockInput::field(u"a\r\nb", {}).characterCount(), 3);
    EXPECT_EQ(ContextBlockInput::field(u"", {}).characterCount(), 0);
}

} // namespace
} // namespace skerra
