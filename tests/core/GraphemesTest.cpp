// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/Graphemes.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <vector>

namespace skerra {
namespace {

std::vector<std::size_t> icuBoundaries(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> iterator(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    EXPECT_TRUE(U_SUCCESS(status));
    const icu::UnicodeString input(false, text.data(), static_cast<int32_t>(text.size()));
    iterator->setText(input);
    std::vector<std::size_t> result;
    for (int32_t b = iterator->first(); b != icu::BreakIterator::DONE; b = iterator->next()) {
        result.push_back(static_cast<std::size_t>(b));
    }
    return result;
}

TEST(Graphemes, CountsUserPerceivedCharacters) {
    struct Row {
        std::u16string text;
        std::size_t count;
    };
    const Row rows[] = {
        {u"", 0},
        {u"word", 4},
        {u"a\r\nb\n\r", 5},
        {u"e\u0301te\u0301", 3},
        {u"\U0001F44D\U0001F3FD!", 2},
        {u"\U0001F468\u200D\U0001F469\u200D\U0001F467", 1},
        {u"\U0001F1EB\U0001F1F7\U0001F1E9", 2},
        {u"\u1100\u1161\u11A8", 1},
        {std::u16string{u'a', char16_t{0xD800}, u'b'}, 3},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Graphemes::count(row.text), row.count);
        const std::vector<std::size_t> bounds = Graphemes::boundaries(row.text);
        EXPECT_EQ(bounds, icuBoundaries(row.text));
        EXPECT_EQ(bounds.size(), row.count + 1);
    }
}

// A Khmer coeng or a Myanmar virama stacks the next consonant under the one before: the
// three are one character on screen, though ICU's rules break after the sign. Devanagari
// conjuncts are already whole in ICU's rules.
TEST(Graphemes, StackedConsonantsStayWithTheirBase) {
    struct Row {
        std::u16string text;
        std::vector<std::size_t> boundaries;
    };
    const Row rows[] = {
        {u"\u1781\u17D2\u1789\u17BB\u17C6", {0, 5}}, // ខ្ញុំ
        {u"\u1797\u17B6\u179F\u17B6\u1781\u17D2\u1798\u17C2\u179A", {0, 2, 4, 8, 9}}, // ភាសាខ្មែរ
        {u"\u1019\u1039\u1018", {0, 3}},                                              // မ္ဘ
        {u"\u0915\u094D\u0937\u0924\u094D\u0930\u093F\u092F", {0, 3, 7, 8}}, // क्षत्रिय
        {u"\u17D2", {0, 1}},                                                 // a lone coeng
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Graphemes::boundaries(row.text), row.boundaries);
        EXPECT_EQ(Graphemes::count(row.text), row.boundaries.size() - 1);
    }
}

// Text below U+0300 takes a shortcut past the break iterator; it must agree with it for
// every such character between letters, after a carriage return and before a line feed.
TEST(Graphemes, ShortcutBelowCombiningMarksAgreesWithTheBreakIterator) {
    for (char16_t c = 0; c < 0x300; ++c) {
        const std::u16string text{u'a', c, u'b', u'\r', c, c, u'\n'};
        ASSERT_EQ(Graphemes::boundaries(text), icuBoundaries(text)) << static_cast<int>(c);
        ASSERT_EQ(Graphemes::count(text) + 1, icuBoundaries(text).size());
    }
}

} // namespace
} // namespace skerra
