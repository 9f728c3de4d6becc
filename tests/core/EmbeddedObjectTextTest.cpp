// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/EmbeddedObjectText.h"

#include "skerra/core/Utf16.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace skerra {
namespace {

// "X" stands for a mark in the cases' raw texts.
std::u16string marked(std::u16string text) {
    std::replace(text.begin(), text.end(), u'X', EmbeddedObjectText::mark);
    return text;
}

TEST(EmbeddedObjectText, MarksAreWrittenAsTheirObjectsAndIndicesFollow) {
    struct Case {
        const char* name;
        std::u16string raw;
        std::vector<std::u16string> objects;
        std::u16string text;
        // The written index of each raw index, 0 to the raw length.
        std::vector<std::int64_t> written;
    };
    const Case cases[] = {
        {"a mark at the start", u"Xab", {u"pier"}, u"pierab", {0, 4, 5, 6}},
        {"a mark at the end", u"ab X", {u"jetty"}, u"ab jetty", {0, 1, 2, 3, 8}},
        {"two adjacent marks", u"aXXb", {u"on", u"e"}, u"aoneb", {0, 1, 3, 4, 5}},
        {"a mark with no object left", u"aXbX", {u"o"}, u"aob", {0, 1, 2, 3, 3}},
        {"an object with no text", u"aXb", {u""}, u"ab", {0, 1, 1, 2}},
        {"no marks", u"ab", {}, u"ab", {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EmbeddedObjectText text(marked(c.raw), c.objects);
        EXPECT_EQ(text.text(), c.text);
        for (std::size_t raw = 0; raw < c.written.size(); ++raw) {
            EXPECT_EQ(text.written(static_cast<std::int64_t>(raw)), c.written[raw]) << raw;
        }
    }
}

TEST(EmbeddedObjectText, ACaretRightAfterAMarkIsAfterItsObjectsText) {
    // "kept in the X": the caret typing leaves after the link.
    const EmbeddedObjectText text(marked(u"in the X"), {u"office"});
    EXPECT_EQ(text.written(TextRange{8, 0}), (TextRange{13, 0}));
    EXPECT_EQ(text.written(TextRange{7, 0}), (TextRange{7, 0}));
    EXPECT_EQ(text.raw(TextRange{13, 0}), (TextRange{8, 0}));
    EXPECT_EQ(text.raw(TextRange{7, 0}), (TextRange{7, 0}));
}

TEST(EmbeddedObjectText, RangesOfTheWrittenTextTakeTheMarksOfTheObjectsTheyTouch) {
    // Raw "aXXb" written "a" "on" "e" "b".
    const EmbeddedObjectText text(marked(u"aXXb"), {u"on", u"e"});
    struct Case {
        TextRange written;
        TextRange raw;
    };
    const Case cases[] = {
        {{0, 5}, {0, 4}}, // the whole text
        {{0, 1}, {0, 1}}, // plain text before the marks
        {{1, 2}, {1, 1}}, // exactly the first object
        {{2, 1}, {1, 1}}, // part of the first object
        {{2, 2}, {1, 2}}, // across both objects
        {{3, 2}, {2, 2}}, // the second object and the text after it
        {{2, 0}, {1, 0}}, // an empty range inside an object stays empty, at its mark
        {{4, 0}, {3, 0}}, // after both
        {{9, 3}, {4, 0}}, // beyond the text
        {{-2, 3}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.written.location << "+" << c.written.length);
        EXPECT_EQ(text.raw(c.written), c.raw);
    }
    // A mark taken whole is its object's text.
    EXPECT_EQ(text.written(TextRange{1, 1}), (TextRange{1, 2}));
    EXPECT_EQ(text.written(TextRange{2, 2}), (TextRange{3, 2}));
}

TEST(EmbeddedObjectText, AnEmptyObjectsMarkIsTakenByTheRangeAroundIt) {
    const EmbeddedObjectText text(marked(u"aXb"), {u""});
    EXPECT_EQ(text.raw(TextRange{0, 2}), (TextRange{0, 3}));
    EXPECT_EQ(text.raw(TextRange{1, 0}), (TextRange{2, 0}));
    EXPECT_EQ(text.raw(TextRange{1, 1}), (TextRange{2, 1}));
}

} // namespace
} // namespace skerra
