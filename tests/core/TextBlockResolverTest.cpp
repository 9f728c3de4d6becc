// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/TextBlockResolver.h"

#include "skerra/core/AccessibilityText.h"
#include "skerra/core/CharacterClasses.h"
#include "skerra/core/Utf16.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <unicode/regex.h>
#include <vector>

namespace skerra {
namespace {

using TextBlockResolver::paragraph;
using TextBlockResolver::paragraphs;

// Checks how paragraphs, fields and selections are cut out of UTF-16 text, and when a text range
// counts as localized. Paragraphs can be asked for by index, by range or by index inside a partial
// window, and the tests hold these forms against each other as well as against literals. The
// separator rule is also compared with a regular expression run by ICU on random texts. Results
// are optionals, where an empty list and no list at all mean different things. No state is shared
// between tests, and the random generators have fixed seeds.
std::u16string repeated(char16_t c, std::size_t count) {
    return std::u16string(count, c);
}

// `count` one-letter paragraphs separated by blank lines.
std::u16string letterParagraphs(int count) {
    // There is no separator before the first letter, so paragraph i begins at offset 3 * i: a at
    // 0, b at 3, c at 6. After z the letters start again.
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        text += i == 0 ? u"" : u"\n\n";
        text += static_cast<char16_t>(u'a' + i % 26);
    }
    return text;
}

TEST(AccessibilityText, NullCellsBecomeSpaces) {
    // The explicit length 4 is needed because a string built from the bare pointer would end at
    // the first null.
    EXPECT_EQ(AccessibilityText::normalizeNullCells(std::u16string(u"a\0\0b", 4)), u"a  b");
    EXPECT_EQ(AccessibilityText::normalizeNullCells(u""), u"");
}

struct ParagraphCase {
    const char* name;
    std::u16string text;
    // Offset in UTF-16 units, signed so that a negative index can be tried.
    std::int64_t index;
    // The range locates the trimmed block in the original text; nullopt means that no paragraph is
    // found at the index.
    std::optional<TextBlock> expected;
};

TEST(TextBlockResolver, ParagraphAroundIndex) {
    const std::u16string longWord = repeated(u'x', 4000);
    // Separators are matched from the left and do not overlap. In "A\n\n\nB" the separator takes 1
    // and 2, so index 3 belongs to the next paragraph and gives B at 4, although the line feed
    // itself is trimmed off. A fourth line feed would complete a second separator, and the same
    // index then gives nothing.
    const ParagraphCase cases[] = {
        {"before separator", u"A\n\nB", 0, TextBlock{u"A", {0, 1}}},
        {"inside separator start", u"A\n\nB", 1, std::nullopt},
        {"inside separator end", u"A\n\nB", 2, std::nullopt},
        {"after separator", u"A\n\nB", 3, TextBlock{u"B", {3, 1}}},
        {"single line feed joins", u"A\nB", 2, TextBlock{u"A\nB", {0, 3}}},
        {"trimmed with blank line of tabs", u"  Hello  \n \t \nWorld", 3,
         TextBlock{u"Hello", {2, 5}}},
        {"CR LF separator", u"A\r\n\r\nB", 5, TextBlock{u"B", {5, 1}}},
        {"CR LF separator is four units", u"A\r\n\r\nB", 1, std::nullopt},
        {"three line feeds: third belongs to next paragraph", u"A\n\n\nB", 3,
         TextBlock{u"B", {4, 1}}},
        {"four line feeds are two separators", u"A\n\n\n\nB", 3, std::nullopt},
        {"lone CR is no separator", u"A\r\rB", 3, TextBlock{u"A\r\rB", {0, 4}}},
        {"LINE and PARAGRAPH SEPARATOR are not separators", u"A\u2028\u2029B", 3,
         TextBlock{u"A\u2028\u2029B", {0, 4}}},
        {"non-breaking space blocks the blank line", u"A\n\u00a0\nB", 3,
         TextBlock{u"A\n\u00a0\nB", {0, 5}}},
        {"index equal to length", u"AB", 2, std::nullopt},
        {"negative index", u"AB", -1, std::nullopt},
        {"empty text", u"", 0, std::nullopt},
        {"blank paragraph", u"A\n\n   \n\nB", 4, std::nullopt},
        {"maximum length accepted", longWord, 10, TextBlock{longWord, {0, 4000}}},
        {"over maximum length", longWord + u"x", 10, std::nullopt},
        {"list bullet is left out of the block", u"\u2022 Brenda built", 4,
         TextBlock{u"Brenda built", {2, 12}}},
        {"numbered marker stays", u"1. Brenda", 4, TextBlock{u"1. Brenda", {0, 9}}},
        {"over maximum only after trimming counts", u"  " + longWord + u"  ", 0,
         TextBlock{longWord, {2, 4000}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paragraph(c.text, c.index), c.expected) << c.name;
    }
}

TEST(TextBlockResolver, ParagraphsFilteredByRange) {
    const std::u16string text = u"A\n\nB\n\nC";
    // In this text A is at 0, B at 3 and C at 6, with separators at 1..3 and 4..6.
    EXPECT_EQ(paragraphs(text, TextRange{3, 1}, 64), (std::vector<TextBlock>{{u"B", {3, 1}}}));
    EXPECT_EQ(paragraphs(text, TextRange{2, 0}, 64), std::vector<TextBlock>{});
    // Without a range the whole text is searched.
    EXPECT_EQ(paragraphs(text, std::nullopt, 64),
              (std::vector<TextBlock>{{u"A", {0, 1}}, {u"B", {3, 1}}, {u"C", {6, 1}}}));
    // Spans that only touch the range end to end are left out; a range over a separator
    // picks nothing, one reaching into both neighbours picks both.
    EXPECT_EQ(paragraphs(text, TextRange{1, 2}, 64), std::vector<TextBlock>{});
    // The range ends before offset 4, so it reaches B's only unit at 3.
    EXPECT_EQ(paragraphs(text, TextRange{0, 4}, 64),
              (std::vector<TextBlock>{{u"A", {0, 1}}, {u"B", {3, 1}}}));
    // The span's whole extent is cut out, not the part inside the range.
    EXPECT_EQ(paragraphs(u"  one two  \n\nx", TextRange{4, 1}, 64),
              (std::vector<TextBlock>{{u"one two", {2, 7}}}));
    // Ranges reaching past the text or starting before it, and absurd lengths.
    EXPECT_EQ(paragraphs(text, TextRange{5, 100}, 64), (std::vector<TextBlock>{{u"C", {6, 1}}}));
    // Starting at -5 with length 6, the range ends at 1 and still covers A.
    EXPECT_EQ(paragraphs(text, TextRange{-5, 6}, 64), (std::vector<TextBlock>{{u"A", {0, 1}}}));
    // 6 plus the largest 64-bit value does not fit the type, so the end of this range cannot be
    // had by plain addition.
    EXPECT_EQ(paragraphs(text, TextRange{6, std::numeric_limits<std::int64_t>::max()}, 64),
              (std::vector<TextBlock>{{u"C", {6, 1}}}));
    EXPECT_EQ(paragraphs(text, TextRange{3, -1}, 64), std::vector<TextBlock>{});
}

// Too many paragraphs, or one that is too long, give nullopt rather than a shortened list, so a
// caller can tell a refusal from a text without paragraphs.
TEST(TextBlockResolver, ParagraphsLimitAndLengthMakeTheWholeResultAbsent) {
    EXPECT_EQ(paragraphs(letterParagraphs(64), std::nullopt, 64)->size(), 64u);
    EXPECT_EQ(paragraphs(letterParagraphs(65), std::nullopt, 64), std::nullopt);
    // Blank spans between separators do not count toward the limit.
    std::u16string withBlanks = letterParagraphs(64) + u"\n\n  \n\n\t\n\n\n\n";
    EXPECT_EQ(paragraphs(withBlanks, std::nullopt, 64)->size(), 64u);
    // Only paragraphs that meet the range count.
    EXPECT_EQ(paragraphs(letterParagraphs(100), TextRange{0, 10}, 2), std::nullopt);
    // Offsets 0 to 4 meet a and b, exactly the limit of two. The range of 10 above also meets c at
    // 6 and d at 9 and is refused.
    EXPECT_EQ(paragraphs(letterParagraphs(100), TextRange{0, 4}, 2)->size(), 2u);

    const std::u16string longWord = repeated(u'x', 4000);
    EXPECT_EQ(paragraphs(u"a\n\n" + longWord, std::nullopt, 64)->size(), 2u);
    // One paragraph of 4001 units is enough to lose the short one before it too.
    EXPECT_EQ(paragraphs(u"a\n\n" + longWord + u"x", std::nullopt, 64), std::nullopt);
    // A long paragraph outside the range does not matter.
    EXPECT_EQ(paragraphs(u"a\n\n" + longWord + u"x", TextRange{0, 1}, 64)->size(), 1u);

    // Blank text is a valid answer with no paragraphs: an empty list, not nullopt.
    EXPECT_EQ(paragraphs(u" \n\n\t \r\n", std::nullopt, 64), std::vector<TextBlock>{});
    EXPECT_EQ(paragraphs(u"", std::nullopt, 64), std::vector<TextBlock>{});
}

TEST(TextBlockResolver, ParagraphsRefuseTextsOverAMillionUnits) {
    std::u16string text = repeated(u' ', 1'000'000);
    text[10] = u'a';
    EXPECT_EQ(paragraphs(text, std::nullopt, 64), (std::vector<TextBlock>{{u"a", {10, 1}}}));
    // The added space leaves the paragraph as it was, so the refusal shows that the limit counts
    // the raw text before trimming.
    text.push_back(u' ');
    EXPECT_EQ(paragraphs(text, std::nullopt, 64), std::nullopt);
}

TEST(TextBlockResolver, ParagraphsAgreeWithParagraphAtEveryIndex) {
    // Every block the range form returns is what the index form gives inside it.
    const std::u16string text = u"\r\n one\r\n\t\r\ntwo\nlines \n\n\n  \n\nthree\r\r\n\n";
    const auto all = paragraphs(text, std::nullopt, 64);
    // The list is dereferenced from here on, so the test must stop if there is none.
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);
    for (const TextBlock& block : *all) {
        EXPECT_EQ(text.substr(static_cast<std::size_t>(block.range.location),
                              static_cast<std::size_t>(block.range.length)),
                  block.text);
        // The end is exclusive. Indexes in the trimmed blanks around a block are not tried here.
        for (std::int64_t i = block.range.location; i < block.range.end(); ++i) {
            EXPECT_EQ(paragraph(text, i), block) << "index " << i;
        }
    }
    EXPECT_EQ((*all)[1].text, u"two\nlines");
    // The separator here is the second carriage return with both line feeds; the first one stays
    // in the span and is trimmed off.
    EXPECT_EQ((*all)[2].text, u"three");
}

// The blocks that the separator pattern, run through ICU's regular expressions, gives.
std::vector<TextBlock> referenceParagraphs(const std::u16string& text) {
    // ICU calls do nothing once the status holds a failure, so one variable can be passed through
    // all of them.
    UErrorCode status = U_ZERO_ERROR;
    // compile() hands over ownership. The pattern is declared before the matcher so that it is
    // destroyed after it.
    const std::unique_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString(u"(?:\\r?\\n)[\\t ]*(?:\\r?\\n)"), 0, status));
    // This constructor refers to the caller's characters without copying them, and the matcher in
    // turn refers to this string, so both must outlive the matcher.
    const icu::UnicodeString subject(false, text.data(), static_cast<int32_t>(text.size()));
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(subject, status));
    std::vector<TextBlock> blocks;
    // Start of the span being collected, which is the end of the last separator found.
    std::size_t spanStart = 0;
    auto addSpan = [&](std::size_t end) {
        const std::u16string_view span =
            std::u16string_view(text).substr(spanStart, end - spanStart);
        // Trim bounds count from the span's start, so spanStart is added below to get offsets in
        // the whole text.
        const auto trim = CharacterClasses::trimBounds(span);
        if (trim.first != trim.last) {
            blocks.push_back({std::u16string(span.substr(trim.first, trim.last - trim.first)),
                              {static_cast<std::int64_t>(spanStart + trim.first),
                               static_cast<std::int64_t>(trim.last - trim.first)}});
        }
    };
    while (matcher->find(status)) {
        // The span must be added before spanStart moves, because addSpan reads it.
        addSpan(static_cast<std::size_t>(matcher->start(status)));
        spanStart = static_cast<std::size_t>(matcher->end(status));
    }
    // No separator closes the last span. Without any match this is the whole text.
    addSpan(text.size());
    return blocks;
}

TEST(TextBlockResolver, SeparatorsMatchTheRegularExpression) {
    // Four of the five characters are blanks or line ends, so separators come up often. There is
    // no bullet, and no text is long enough to meet a limit, neither of which the reference
    // handles.
    const char16_t alphabet[] = {u'\r', u'\n', u' ', u'\t', u'a'};
    std::mt19937 random(7);
    // Both bounds of the distribution are inclusive, hence the minus one.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(alphabet) - 1);
    std::uniform_int_distribution<std::size_t> length(0, 14);
    for (int round = 0; round < 5000; ++round) {
        std::u16string text(length(random), u' ');
        for (char16_t& c : text) {
            c = alphabet[pick(random)];
        }
        // A nullopt would also differ from the reference list, so a wrong refusal fails here as
        // well.
        ASSERT_EQ(paragraphs(text, std::nullopt, 64), referenceParagraphs(text))
            << Utf16::toUtf8(text);
    }
}

// Every window of `text`, each end marked as the text's end where it is one.
std::vector<TextWindow> windowsOf(const std::u16string& text) {
    std::vector<TextWindow> windows;
    // Both loops include the text's length, which adds empty windows at each position. A text of
    // 12 units gives 13 * 14 / 2 = 91 windows.
    for (std::size_t from = 0; from <= text.size(); ++from) {
        for (std::size_t to = from; to <= text.size(); ++to) {
            windows.push_back(TextWindow{text.substr(from, to - from),
                                         static_cast<std::int64_t>(from), from == 0,
                                         to == text.size()});
        }
    }
    return windows;
}

// A window may say that it needs more text, but once it calls its answer settled, that answer must
// equal the one from the whole text. Short random texts are added to the chosen ones, and every
// window is tried with every index, including indexes outside it.
TEST(TextBlockResolver, ParagraphInAWindowIsTheWholeTextsOnceSettled) {
    // Separators of every kind, a carriage return at a window's edge, a bullet, a blank line
    // made of spaces and paragraphs at both ends of the text.
    const std::u16string texts[] = {
        u"\r\n one\r\n\t\r\ntwo\nlines \n\n\n  \n\nthree\r\r\n\n",
        u"a\n\n\nb\n \n\u2022 c d\r\n\r\ne",
        u"first\n\nmiddle one\n\nlast",
        u"\n\n\n\n",
    };
    std::mt19937 random(11);
    const char16_t alphabet[] = {u'\r', u'\n', u' ', u'\t', u'a', u'b'};
    std::vector<std::u16string> all(std::begin(texts), std::end(texts));
    for (int round = 0; round < 200; ++round) {
        std::u16string text(12, u' ');
        for (char16_t& c : text) {
            c = alphabet[random() % std::size(alphabet)];
        }
        all.push_back(text);
    }
    for (const std::u16string& text : all) {
        for (const TextWindow& window : windowsOf(text)) {
            for (std::int64_t i = 0; i < static_cast<std::int64_t>(text.size()); ++i) {
                const auto windowed = paragraph(window, i);
                // An unsettled answer promises nothing yet, so it is not compared.
                if (windowed.settled()) {
                    ASSERT_EQ(windowed.answer, paragraph(text, i))
                        << Utf16::toUtf8(text) << " window at " << window.start << " of "
                        << window.text.size() << ", index " << i;
                }
            }
        }
        // The whole text is a window that settles everything.
        const TextWindow whole{text, 0, true, true};
        for (std::int64_t i = 0; i < static_cast<std::int64_t>(text.size()); ++i) {
            // Without this, an implementation that never settled would pass the loop above.
            EXPECT_TRUE(paragraph(whole, i).settled());
        }
    }
}

TEST(TextBlockResolver, ParagraphInAWindowAsksForTheSidesItLacks) {
    const std::u16string text = u"one\n\ntwo three\n\nfour";
    struct Row {
        // Half-open offsets into the whole text; the index below counts from the whole text's
        // start too, not from the window's.
        std::size_t from, to;
        std::int64_t index;
        // Whether the answer should ask for more text before or after the window.
        bool before, after;
    };
    // "two three" spans 5..14; its separators are 3..5 and 14..16.
    const Row rows[] = {
        {5, 14, 7, true, true},   // the paragraph alone: neither blank line is in view
        {2, 14, 7, false, true},  // the blank line before it, not the one after
        {4, 17, 7, true, false},  // a window starting on the separator cannot see it
        {0, 16, 7, false, false}, // both blank lines
        {0, 8, 20, false, true},  // the index lies after the window
    };
    for (const Row& row : rows) {
        const TextWindow window{text.substr(row.from, row.to - row.from),
                                static_cast<std::int64_t>(row.from), row.from == 0,
                                row.to == text.size()};
        const auto answer = paragraph(window, row.index);
        EXPECT_EQ(answer.widenBefore, row.before) << row.from << ".." << row.to;
        EXPECT_EQ(answer.widenAfter, row.after) << row.from << ".." << row.to;
    }
    // A part already longer than a paragraph may be settles as no paragraph.
    const std::u16string longer = u"x " + repeated(u'y', 4100);
    // The window starts at 500 and index 600 is its unit 100, inside a run of 4100 letters.
    // Neither end is the text's end, yet widening could only make the paragraph longer, so nothing
    // more is asked for.
    const auto tooLong = paragraph(TextWindow{longer, 500, false, false}, 600);
    EXPECT_TRUE(tooLong.settled());
    EXPECT_FALSE(tooLong.answer);
}

TEST(TextBlockResolver, SingleLineField) {
    const Rect bounds{0, 0, 100, 20};
    const Point inside{5, 5};
    // The null becomes a space and the outer blanks are trimmed. The length 14 keeps the literal
    // from ending at the null.
    EXPECT_EQ(
        TextBlockResolver::singleLineField(std::u16string(u"  one line\0x  ", 14), bounds, inside),
        u"one line x");
    EXPECT_EQ(TextBlockResolver::singleLineField(u"one\ntwo", bounds, inside), std::nullopt);
    EXPECT_EQ(TextBlockResolver::singleLineField(u"one\u2028two", bounds, inside), std::nullopt);
    // The right edge does not belong to the bounds: x = 100 is outside a field reaching from 0 to
    // 100.
    EXPECT_EQ(TextBlockResolver::singleLineField(u"text", bounds, Point{100, 5}), std::nullopt);
    // Once the null is a space, nothing is left after trimming, and that gives no text rather than
    // an empty one.
    EXPECT_EQ(TextBlockResolver::singleLineField(std::u16string(u" \0 ", 3), bounds, inside),
              std::nullopt);
    EXPECT_TRUE(TextBlockResolver::singleLineField(repeated(u'x', 4000), bounds, inside));
    EXPECT_FALSE(TextBlockResolver::singleLineField(repeated(u'x', 4001), bounds, inside));
}

TEST(TextBlockResolver, SelectedText) {
    using TextBlockResolver::selectedText;
    EXPECT_EQ(selectedText(u"hello", TextRange{2, 0}), std::nullopt);
    // 2 + 4 passes the length of 5, and such a range is refused, not clipped. Ranges for
    // paragraphs above may reach past the text.
    EXPECT_EQ(selectedText(u"hello", TextRange{2, 4}), std::nullopt);
    EXPECT_EQ(selectedText(u"hello", TextRange{-1, 2}), std::nullopt);
    EXPECT_EQ(selectedText(u"hello", TextRange{6, 1}), std::nullopt);
    EXPECT_EQ(selectedText(u"hello", TextRange{1, std::numeric_limits<std::int64_t>::max()}),
              std::nullopt);
    // 1 + 4 is exactly the length, the furthest end allowed.
    EXPECT_EQ(selectedText(u"hello", TextRange{1, 4}), u"ello");
    // A selection keeps its outer blanks, unlike a paragraph or a field.
    EXPECT_EQ(selectedText(u"  word  ", std::nullopt), u"  word  ");
    EXPECT_EQ(selectedText(std::u16string(u"a\0b", 3), std::nullopt), u"a b");
    // The range holds nothing but spaces, which counts as no selection.
    EXPECT_EQ(selectedText(u"a   b", TextRange{1, 3}), std::nullopt);
    EXPECT_TRUE(selectedText(repeated(u'x', 16000), std::nullopt));
    EXPECT_FALSE(selectedText(repeated(u'x', 16001), std::nullopt));
}

struct LocalizedCase {
    const char* name;
    Rect bounds;
    Point point;
    std::optional<Rect> container;
    // Bounds of a short piece of text to measure the range's height against; the point may lie
    // outside it.
    std::optional<Rect> anchor;
    bool expected;
};

// A range is refused when the point is outside its bounds, or when it fills a large container and
// is many times taller than the anchor at the point. A missing, empty or NaN container, or an
// anchor that is missing or misses the point, gives no ground for the second refusal.
TEST(TextBlockResolver, IsLocalizedRange) {
    const Rect big{0, 0, 500, 1000};
    const Point p{20, 15};
    // Against the height of 1000, an anchor of 20 goes 50 times and is refused, while one of 250
    // goes 4 times and passes. Bounds 400 wide in a container of 500 do not fill it, and a
    // container only 300 high is accepted even with the short anchor.
    const LocalizedCase cases[] = {
        {"fills container, short anchor", big, p, big, Rect{10, 10, 400, 20}, false},
        {"fills container, four anchors tall", big, p, big, Rect{10, 10, 400, 250}, true},
        {"no anchor", big, p, big, std::nullopt, true},
        {"no container", big, p, std::nullopt, Rect{10, 10, 400, 20}, true},
        {"point outside bounds", big, Point{600, 15}, big, std::nullopt, false},
        {"anchor misses point", big, p, big, Rect{100, 100, 10, 10}, true},
        {"empty container", big, p, Rect{0, 0, 0, 0}, Rect{10, 10, 400, 20}, true},
        {"line-sized bounds", Rect{0, 0, 500, 20}, p, big, Rect{10, 10, 400, 20}, true},
        {"narrow bounds", Rect{0, 0, 400, 1000}, p, big, Rect{10, 10, 400, 20}, true},
        {"fills a short container", Rect{0, 0, 500, 300}, p, Rect{0, 0, 500, 300},
         Rect{10, 10, 400, 20}, true},
        {"NaN container height", big, p, Rect{0, 0, 500, std::nan("")}, Rect{10, 10, 400, 20},
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextBlockResolver::isLocalizedRange(c.bounds, c.point, c.container, c.anchor),
                  c.expected)
            << c.name;
    }
}

} // namespace
} // namespace skerra
