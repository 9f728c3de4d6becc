// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ReadingDocument.h"

#include "skerra/core/CharacterClasses.h"
#include "skerra/core/Utf16.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <vector>

namespace skerra {
namespace {

struct Word {
    std::u16string text;
    std::int64_t location;

    // EXPECT_EQ on two vectors of words needs this; both the text and the location have to match.
    friend bool operator==(const Word&, const Word&) = default;
};

// Turns the tokens into comparable words and, on the way, checks each token's text against its own
// range. A token whose text is right but whose range is off therefore fails here, even before the
// caller compares locations.
std::vector<Word> wordsOf(const ReadingDocument& document) {
    std::vector<Word> words;
    for (const ReadingToken& token : document.tokens()) {
        // The word as written, without soft hyphens.
        std::u16string written =
            document.source().substr(static_cast<std::size_t>(token.range.location),
                                     static_cast<std::size_t>(token.range.length));
        // The range spans the soft hyphens of the source but the token's text leaves them out, so
        // they have to go before the two can be equal.
        std::erase(written, u'\u00AD');
        // The non-fatal EXPECT form is required: the ASSERT macros return without a value and do
        // not compile in a function that returns one.
        EXPECT_EQ(token.text, written);
        words.push_back(Word{token.text, token.range.location});
    }
    return words;
}

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// Word. Without it a failed comparison would print the struct as raw bytes. UTF-16 has to become
// UTF-8 first to be readable in a narrow stream.
void PrintTo(const Word& word, std::ostream* out) {
    *out << "\"" << Utf16::toUtf8(word.text) << "\"@" << word.location;
}

// One row of the table. The name becomes the suffix of the test's name, so it must be unique
// within the suite and hold nothing but ASCII letters, digits and underscores.
struct WordCase {
    const char* name;
    std::u16string text;
    std::vector<Word> words;
};

// Empty on purpose: it ties the parameter type to the suite's name, which TEST_P and the
// instantiation below share.
class ReadingDocumentWords : public testing::TestWithParam<WordCase> {};

TEST_P(ReadingDocumentWords, SplitsAtWhiteSpaceOnly) {
    const WordCase& c = GetParam();
    const ReadingDocument document(c.text);
    // The source has to come back unchanged, soft hyphens and white space included, because the
    // token ranges are offsets into it.
    EXPECT_EQ(document.source(), c.text);
    EXPECT_EQ(wordsOf(document), c.words);
}

// Locations are UTF-16 offsets counted by hand. In "hi \U0001F600! ok" the emoji fills units 3 and
// 4, the exclamation mark is 5 and the space 6, so "ok" starts at 7. A soft hyphen standing alone
// between spaces gives no word, yet its unit still counts towards the locations after it. The
// lambda at the end names the tests after their rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingDocumentWords,
    testing::Values(WordCase{"Empty", u"", {}},
                    WordCase{"WhiteSpaceOnly", u" \t\n\r\n \u00A0\u2029 ", {}},
                    WordCase{"RunsOfSpacesTabsAndBlankLines",
                             u"  one  two\t\tthree\n\n\nfour ",
                             {{u"one", 2}, {u"two", 7}, {u"three", 12}, {u"four", 20}}},
                    WordCase{
                        "LonePunctuationIsAWord",
                        u"wait - what \u2014 now",
                        {{u"wait", 0}, {u"-", 5}, {u"what", 7}, {u"\u2014", 12}, {u"now", 14}}},
                    WordCase{"PunctuationAndQuotesStayAttached",
                             u"(\u201CHello,\u201D she said.)",
                             {{u"(\u201CHello,\u201D", 0}, {u"she", 10}, {u"said.)", 14}}},
                    WordCase{"SeparatorsOfCategoryZAndControls",
                             u"a\u00A0b\u2028c\u2029d\u3000e\ff\rg\u202Fh",
                             {{u"a", 0},
                              {u"b", 2},
                              {u"c", 4},
                              {u"d", 6},
                              {u"e", 8},
                              {u"f", 10},
                              {u"g", 12},
                              {u"h", 14}}},
                    WordCase{"VerticalTabNextLineAndZeroWidthSpaceStayInsideAWord",
                             u"a\u000Bb c\u0085d e\u200Bf",
                             {{u"a\u000Bb", 0}, {u"c\u0085d", 4}, {u"e\u200Bf", 8}}},
                    WordCase{"SoftHyphensAreNotReadAndSplitNoWord",
                             u"new\u00ADcomer sea\u00AD son \u00AD well-known",
                             {{u"newcomer", 0}, {u"sea", 10}, {u"son", 15}, {u"well-known", 21}}},
                    WordCase{"CharacterOutsideTheBmpCountsTwoUnits",
                             u"hi \U0001F600! ok",
                             {{u"hi", 0}, {u"\U0001F600!", 3}, {u"ok", 7}}}),
    [](const testing::TestParamInfo<WordCase>& row) { return std::string(row.param.name); });

// Like Word, with the zero-based number of the sentence the token belongs to, so that a row checks
// word cuts and sentence ends together.
struct ScriptWord {
    std::u16string text;
    std::int64_t location;
    std::int64_t sentence;

    friend bool operator==(const ScriptWord&, const ScriptWord&) = default;
};

// Prints text, location and sentence number, as in "word"@6/1. The same lookup rule applies as for
// the overload for Word.
void PrintTo(const ScriptWord& word, std::ostream* out) {
    *out << "\"" << Utf16::toUtf8(word.text) << "\"@" << word.location << "/" << word.sentence;
}

struct ScriptCase {
    const char* name;
    std::u16string text;
    std::vector<ScriptWord> words;
};

class ReadingDocumentScripts : public testing::TestWithParam<ScriptCase> {};

// Scripts without spaces are cut into dictionary words; punctuation never stands alone: it
// closes the word before, or, when it opens, leans on the word after. Ranges stay exact in
// UTF-16, and the marks of each script end sentences.
TEST_P(ReadingDocumentScripts, CutsWordsWithExactRanges) {
    const ScriptCase& c = GetParam();
    const ReadingDocument document(c.text);
    std::vector<ScriptWord> words;
    for (const ReadingToken& token : document.tokens()) {
        // The token's text is compared with the raw slice, unlike in wordsOf, so a row with a soft
        // hyphen would fail here unless the slice were stripped first.
        EXPECT_EQ(token.text, c.text.substr(static_cast<std::size_t>(token.range.location),
                                            static_cast<std::size_t>(token.range.length)));
        words.push_back(ScriptWord{token.text, token.range.location, token.sentence});
    }
    EXPECT_EQ(words, c.words);
}

// In the row with the URL, the opening quote at 12 leans on the word after it, and the exclamation
// mark and closing quote join the word before, giving one token of five units, 12 to 16. That mark
// also ends sentence 0, so the next word, at 17, is in sentence 1. The dots inside the URL split
// neither word nor sentence. The emoji row is a single token of 14 units: 8 for the joined family,
// 2 for the Han characters and 4 for the flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingDocumentScripts,
    testing::Values(
        ScriptCase{
            "Chinese",
            u"我喜欢读书。你呢？",
            {{u"我", 0, 0}, {u"喜欢", 1, 0}, {u"读书。", 3, 0}, {u"你", 6, 1}, {u"呢？", 7, 1}}},
        ScriptCase{"JapaneseKanaAndKanji",
                   u"私はコーヒーが好きです。",
                   {{u"私", 0, 0},
                    {u"は", 1, 0},
                    {u"コーヒー", 2, 0},
                    {u"が", 6, 0},
                    {u"好き", 7, 0},
                    {u"です。", 9, 0}}},
        ScriptCase{"JapaneseCornerQuotes",
                   u"「こんにちは」と彼女",
                   {{u"「こんにちは」", 0, 0}, {u"と", 7, 0}, {u"彼女", 8, 0}}},
        ScriptCase{
            "Thai",
            u"ภาษาไทยง่ายนิดเดียว",
            {{u"ภาษา", 0, 0}, {u"ไทย", 4, 0}, {u"ง่าย", 7, 0}, {u"นิด", 11, 0}, {u"เดียว", 14, 0}}},
        ScriptCase{"KhmerStackedConsonants",
                   u"ខ្ញុំស្រលាញ់ភាសាខ្មែរ",
                   {{u"ខ្ញុំ", 0, 0}, {u"ស្រលាញ់", 5, 0}, {u"ភាសាខ្មែរ", 12, 0}}},
        ScriptCase{"Arabic",
                   u"مرحبا بالعالم؟ كيف حالك",
                   {{u"مرحبا", 0, 0}, {u"بالعالم؟", 6, 0}, {u"كيف", 15, 1}, {u"حالك", 19, 1}}},
        ScriptCase{"Hebrew",
                   u"שלום עולם. מה שלומך?",
                   {{u"שלום", 0, 0}, {u"עולם.", 5, 0}, {u"מה", 11, 1}, {u"שלומך?", 14, 1}}},
        ScriptCase{"HindiWithDandaAndConjuncts",
                   u"हिन्दी पढ़ना आसान है। क्षत्रिय",
                   {{u"हिन्दी", 0, 0},
                    {u"पढ़ना", 7, 0},
                    {u"आसान", 13, 0},
                    {u"है।", 18, 0},
                    {u"क्षत्रिय", 22, 1}}},
        ScriptCase{"EnglishWithChineseNames",
                   u"I met 李明 and (王小明) in 北京.",
                   {{u"I", 0, 0},
                    {u"met", 2, 0},
                    {u"李明", 6, 0},
                    {u"and", 9, 0},
                    {u"(王小明)", 13, 0},
                    {u"in", 19, 0},
                    {u"北京.", 22, 0}}},
        ScriptCase{"LatinWordAndUrlInsideChinese",
                   u"我的朋友Skerra说：“你好！”请看https://example.com/a。",
                   {{u"我的", 0, 0},
                    {u"朋友", 2, 0},
                    {u"Skerra", 4, 0},
                    {u"说：", 10, 0},
                    {u"“你好！”", 12, 0},
                    {u"请看", 17, 1},
                    {u"https://example.com/a。", 19, 1}}},
        ScriptCase{"EmojiSequencesStayInTheirWord",
                   u"👨‍👩‍👧家族🇯🇵",
                   {{u"👨‍👩‍👧家族🇯🇵", 0, 0}}}),
    [](const testing::TestParamInfo<ScriptCase>& row) { return std::string(row.param.name); });

// One row: a text, the language it is read in and its sentences without surrounding white space.
// The language comes in several spellings, from a bare "en" over "en-GB" to a POSIX locale name
// such as "de_DE.UTF-8", and the rows expect them to work alike.
struct SentenceCase {
    const char* name;
    const char* language;
    std::u16string text;
    std::vector<std::u16string> sentences;
};

class ReadingDocumentAbbreviations : public testing::TestWithParam<SentenceCase> {};

// A sentence goes on after an abbreviation of the text's language that stands as a word,
// and still ends after a word that merely ends like one.
TEST_P(ReadingDocumentAbbreviations, DoNotEndASentence) {
    const SentenceCase& c = GetParam();
    const ReadingDocument document(c.text, c.language);
    std::vector<std::u16string> sentences;
    // Goes through the sentence ranges instead of sentenceText(), which takes a token index and
    // would give the same sentence once per token.
    for (const TextRange& range : document.sentences()) {
        // A sentence's range includes the white space up to the next one, so it is trimmed before
        // the comparison.
        sentences.emplace_back(CharacterClasses::trimmed(std::u16string_view(c.text).substr(
            static_cast<std::size_t>(range.location), static_cast<std::size_t>(range.length))));
    }
    EXPECT_EQ(sentences, c.sentences);
}

// A lone capital with a full stop does not end a sentence in these rows: "He saw Mr. Z. Then
// left." stays whole, while the two letters of "OK." do end one. In the German row "z. B." is
// written with a space, so the abbreviation covers two tokens and neither may end the sentence.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingDocumentAbbreviations,
    testing::Values(SentenceCase{"EnglishTitles",
                                 "en",
                                 u"I met Dr. Smith and Mr. Jones. Prof. Brown came too.",
                                 {u"I met Dr. Smith and Mr. Jones.", u"Prof. Brown came too."}},
                    SentenceCase{"EnglishAbbreviations",
                                 "en-GB",
                                 u"The U.S. Army came, e.g. Tuesday. Then St. Paul spoke.",
                                 {u"The U.S. Army came, e.g. Tuesday.", u"Then St. Paul spoke."}},
                    SentenceCase{"EnglishWordEndingLikeAnAbbreviation",
                                 "en",
                                 u"Get a Phd. Then rest. He saw Mr. Z. Then left. It is OK. We go.",
                                 {u"Get a Phd.", u"Then rest.", u"He saw Mr. Z. Then left.",
                                  u"It is OK.", u"We go."}},
                    SentenceCase{"German",
                                 "de_DE.UTF-8",
                                 u"Er mag z. B. Äpfel. Prof. Dr. Weber liest. Er kam. Das ist gut.",
                                 {u"Er mag z. B. Äpfel.", u"Prof. Dr. Weber liest.", u"Er kam.",
                                  u"Das ist gut."}},
                    SentenceCase{"GermanRulesDoNotApplyToEnglish",
                                 "en",
                                 u"Er kam. Das ist gut.",
                                 {u"Er kam.", u"Das ist gut."}},
                    SentenceCase{"French",
                                 "fr",
                                 u"Mme. Dupont arrive. Elle part.",
                                 {u"Mme. Dupont arrive.", u"Elle part."}},
                    SentenceCase{"LanguageWithoutAList",
                                 "zh",
                                 u"我喜欢读书。Dr. Li agrees. 你呢？",
                                 {u"我喜欢读书。", u"Dr. Li agrees.", u"你呢？"}}),
    [](const testing::TestParamInfo<SentenceCase>& row) { return std::string(row.param.name); });

// Without a language the user's locale decides.
TEST(ReadingDocument, UsesTheUserLocaleWithoutALanguage) {
    // The default locale is shared by the whole process. It is put back right after the document
    // is built and before the first assertion, since a failing ASSERT returns early and would
    // leave the later tests running with de_AT.
    const icu::Locale saved = icu::Locale::getDefault();
    // ICU calls do nothing when the status they are given already holds a failure, so one check
    // after both calls covers them.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("de_AT"), status);
    // Built while de_AT is the default. The checks below run after the old locale is back, so the
    // language has to be settled during construction.
    const ReadingDocument german(u"Er kam. Er mag z. B. Äpfel.");
    icu::Locale::setDefault(saved, status);
    ASSERT_TRUE(U_SUCCESS(status));
    EXPECT_EQ(german.sentences().size(), 2u);
    // The tokens are Er, kam., Er, mag, z., B., Äpfel. and nextSentence(0) gives the token index
    // 2, which sentenceText() takes as it is. Index 4 below is "z.".
    EXPECT_EQ(german.sentenceText(german.nextSentence(0)), u"Er mag z. B. Äpfel.");
    // The pause after the abbreviation is not a sentence end's.
    EXPECT_FALSE(german.isSentenceEnd(4));
}

// Tells whether a character is used by a script written without spaces. It asks for script
// extensions instead of the single script property because shared characters, such as the long
// vowel mark U+30FC of both kana, have the script Common and would otherwise be missed.
bool isUnspaced(char32_t c) {
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode scripts[8];
    const int32_t count = uscript_getScriptExtensions(static_cast<UChar32>(c), scripts, 8, &status);
    // More extensions than the buffer holds: the count is the full one, the buffer unfilled.
    if (U_FAILURE(status)) {
        // Answering false keeps the character in the text under test, so it is compared like the
        // others instead of being left out.
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        for (const UScriptCode unspaced :
             {USCRIPT_HAN, USCRIPT_HIRAGANA, USCRIPT_KATAKANA, USCRIPT_THAI, USCRIPT_LAO,
              USCRIPT_KHMER, USCRIPT_MYANMAR}) {
            if (scripts[i] == unspaced) {
                return true;
            }
        }
    }
    return false;
}

// Words are maximal runs outside [\t\n\f\r\p{Z}]. ICU's own "\s" also takes vertical tab and
// U+0085, so the reference is the explicit class; compare over every BMP character and a
// few surrogate pairs.
TEST(ReadingDocument, WordsAreTheMatchesOfNonWhiteSpaceRuns) {
    std::u16string text;
    // The counter is wider than the characters it produces: a char16_t would wrap to 0 after
    // 0xFFFF and the loop would not end. U+0000 is left out.
    for (char32_t c = 1; c < 0x10000; ++c) {
        // Surrogates, and the scripts written without spaces, whose runs are cut further.
        if ((c >= 0xD800 && c <= 0xDFFF) || isUnspaced(c)) {
            continue;
        }
        // The letter gives each separator a word on both sides, so neighbours such as U+2028 and
        // U+2029 make two gaps instead of merging into one.
        text += u'x';
        text += static_cast<char16_t>(c);
    }
    // The first emoji continues the run left open by the loop, and the thumb with its skin tone
    // runs on into the characters appended next. The space and U+2028 are the breaks in between.
    text += u"\U0001F600 \U00010000\u2028\U0001F44D\U0001F3FD";
    // Lone surrogates are not white space either.
    text += {u'x', char16_t{0xD800}, u' ', char16_t{0xDC00}, u'y'};

    UErrorCode status = U_ZERO_ERROR;
    icu::RegexPattern* pattern = icu::RegexPattern::compile(u"[^\\t\\n\\f\\r\\p{Z}]+", 0, status);
    // Fatal, because the pattern is used through its pointer from here on.
    ASSERT_TRUE(U_SUCCESS(status));
    // This constructor wraps the buffer of the text without copying it, and the matcher keeps a
    // reference to the input. The text must not change, and both must stay alive, until the
    // matcher is deleted.
    const icu::UnicodeString input(false, text.data(), static_cast<int32_t>(text.size()));
    icu::RegexMatcher* matcher = pattern->matcher(input, status);
    std::vector<TextRange> expected;
    // On an error find() returns false as well, so the loop ends either way.
    while (matcher->find(status)) {
        const int32_t start = matcher->start(status);
        // The matcher counts in UTF-16 units, as the token ranges do; its end is exclusive, so the
        // difference is the length.
        expected.push_back(TextRange{start, matcher->end(status) - start});
    }
    // The caller owns both objects. The matcher refers to the pattern, so it goes first.
    delete matcher;
    delete pattern;

    std::vector<TextRange> actual;
    for (const ReadingToken& token : ReadingDocument(text).tokens()) {
        actual.push_back(token.range);
    }
    // Ranges are compared, not texts: the input contains U+00AD, which a token's range covers but
    // its text omits.
    EXPECT_EQ(actual, expected);
}

TEST(ReadingDocument, TokensBelongToTheSentenceTheyStartIn) {
    const std::u16string text = u"  The cat sat.  It purred!\n\nDid it? \u201CYes,\u201D I said. "
                                u"Dr. Smith arrived at 3.14 p.m. and left. The end";
    const ReadingDocument document(text);
    const auto& sentences = document.sentences();
    const auto& tokens = document.tokens();
    ASSERT_GE(sentences.size(), 5u);

    // Sentences tile the text in order.
    std::int64_t next = 0;
    // Each sentence must start where the one before ended. The first must therefore start at 0,
    // taking in the two leading spaces, and the blank line after "purred!" must belong to some
    // sentence too.
    for (const TextRange& sentence : sentences) {
        EXPECT_EQ(sentence.location, next);
        EXPECT_GT(sentence.length, 0);
        next = sentence.end();
    }
    EXPECT_EQ(next, static_cast<std::int64_t>(text.size()));

    std::int64_t previousEnd = 0;
    std::int64_t previousSentence = 0;
    for (const ReadingToken& token : tokens) {
        EXPECT_GT(token.range.length, 0);
        // What lies between two tokens may be nothing but white space, so no character is lost.
        // Overlapping tokens fail as well: the negative length becomes a huge unsigned one, and
        // substr() then yields the rest of the text.
        const std::u16string_view gap = std::u16string_view(text).substr(
            static_cast<std::size_t>(previousEnd),
            static_cast<std::size_t>(token.range.location - previousEnd));
        EXPECT_TRUE(CharacterClasses::trimmed(gap).empty()) << Utf16::toUtf8(gap);
        previousEnd = token.range.end();

        EXPECT_GE(token.sentence, previousSentence);
        previousSentence = token.sentence;
        // at() throws on a sentence number out of range instead of reading past the end.
        const TextRange& own = sentences.at(static_cast<std::size_t>(token.sentence));
        // Sentences are half-open ranges, and it is the token's start that must lie inside; its
        // end may reach into a later sentence.
        EXPECT_LE(own.location, token.range.location);
        EXPECT_GT(own.end(), token.range.location);
    }
    EXPECT_EQ(document.sentenceText(0), u"The cat sat.");
    // The argument is a token index, not a sentence number: token 3 is "It", in the second
    // sentence.
    EXPECT_EQ(document.sentenceText(3), u"It purred!");
    EXPECT_EQ(tokens.back().text, u"end");
    EXPECT_EQ(document.sentenceText(static_cast<std::int64_t>(tokens.size()) - 1), u"The end");
}

// Tokens: One two. | Three four five. | Six
class ReadingDocumentNavigation : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the tests do not share this
    // document. Its token indexes run from 0 for "One" to 5 for "Six".
    const ReadingDocument document{u"One two. Three four five. Six"};
};

TEST_F(ReadingDocumentNavigation, StepsBySentence) {
    ASSERT_EQ(document.tokens().size(), 6u);
    struct Row {
        std::int64_t from, previous, next;
        bool end;
    };
    // From inside a sentence, previous goes to that sentence's own start (3 gives 2); from its
    // first token it goes to the sentence before (2 gives 0). At the edges the index stays put: 0
    // has no previous and 5 no next. "Six" counts as a sentence end without any punctuation.
    // Indexes out of range, -1 and 6, give 0, 0 and false.
    const Row rows[] = {
        {-1, 0, 0, false}, {0, 0, 2, false}, {1, 0, 2, true}, {2, 0, 5, false},
        {3, 2, 5, false},  {4, 2, 5, true},  {5, 2, 5, true}, {6, 0, 0, false},
    };
    for (const Row& row : rows) {
        // Adds the starting index to a failure message, which would otherwise not tell which row
        // failed.
        SCOPED_TRACE(row.from);
        EXPECT_EQ(document.previousSentence(row.from), row.previous);
        EXPECT_EQ(document.nextSentence(row.from), row.next);
        EXPECT_EQ(document.isSentenceEnd(row.from), row.end);
    }
}

TEST_F(ReadingDocumentNavigation, SentenceTextIsTrimmedAndEmptyOutOfRange) {
    EXPECT_EQ(document.sentenceText(1), u"One two.");
    EXPECT_EQ(document.sentenceText(2), u"Three four five.");
    EXPECT_EQ(document.sentenceText(5), u"Six");
    // One before the first token and one past the last: both give an empty string instead of an
    // error.
    EXPECT_EQ(document.sentenceText(-1), u"");
    EXPECT_EQ(document.sentenceText(6), u"");
}

TEST(ReadingDocument, EmptyDocumentAnswersEveryIndexWithFixedResults) {
    // Three ways to have no tokens: default construction, an empty text, and a text of white space
    // alone.
    for (const ReadingDocument& document :
         {ReadingDocument(), ReadingDocument(u""), ReadingDocument(u" \n\t ")}) {
        EXPECT_TRUE(document.tokens().empty());
        for (std::int64_t index : {-1, 0, 1}) {
            EXPECT_EQ(document.sentenceText(index), u"");
            EXPECT_FALSE(document.isSentenceEnd(index));
            EXPECT_EQ(document.previousSentence(index), 0);
            EXPECT_EQ(document.nextSentence(index), 0);
        }
    }
    // Checked for the empty text alone. Sentences cover white space too, so having no tokens does
    // not by itself mean having no sentences.
    EXPECT_TRUE(ReadingDocument(u"").sentences().empty());
}

// "Go!Stop!Now" holds three sentence starts: sentence 2 ("Stop!") has no token of its own
// and the token after it belongs to sentence 3.
TEST(ReadingDocument, SentenceWithoutTokensIsSkipped) {
    const ReadingDocument document(u"First one. Go!Stop!Now here.");
    ASSERT_EQ(document.sentences().size(), 4u);
    std::vector<std::int64_t> numbers;
    for (const ReadingToken& token : document.tokens()) {
        numbers.push_back(token.sentence);
    }
    // Tokens: "First", "one.", "Go!Stop!Now" and "here.". The third starts in sentence 1 and runs
    // over sentence 2 into sentence 3, so 2 is missing from the numbers. Code that walks sentences
    // must not expect them to rise by one.
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{0, 0, 1, 3}));
    EXPECT_TRUE(document.isSentenceEnd(2));
    // The text comes from the sentence's range, not from its tokens, so it includes "Now" although
    // that belongs to a token of sentence 1.
    EXPECT_EQ(document.sentenceText(3), u"Now here.");
    EXPECT_EQ(document.previousSentence(3), 0);
    EXPECT_EQ(document.previousSentence(2), 0);
    // Sentence 2 has no token to stop at, so the step leads to the first token of sentence 3.
    EXPECT_EQ(document.nextSentence(2), 3);
    EXPECT_EQ(document.nextSentence(3), 3);
}

TEST(ReadingDocument, CopiesCompareEqualAndThreadsAgree) {
    const std::u16string text = u"Threads build their own iterators. Results must not differ.";
    const ReadingDocument here(text);
    ReadingDocument there;
    // The thread writes to a local through a reference, so it has to be joined before that local
    // is read. Joining also keeps the thread's destructor from ending the program.
    std::thread([&] { there = ReadingDocument(text); }).join();
    EXPECT_EQ(here, there);
    // Guards against an equality that holds for any two documents: this text is just the first
    // sentence of the other.
    EXPECT_NE(here, ReadingDocument(u"Threads build their own iterators."));
}

} // namespace
} // namespace skerra
