// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/MarkdownSections.h"

#include "skerra/core/Utf16.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <unicode/regex.h>
#include <vector>

namespace skerra {

// Checks how Markdown text is split into headings and cut into sections, with positions counted in
// UTF-16 code units. Tables of cases drive the heading and section tests, and the printing
// functions make their failures readable. Further tests compare closing sequences with ICU, probe
// the length limits, and hold the answers given for a partial window of text against those for the
// whole text.
void PrintTo(const TextBlock& block, std::ostream* out) {
    *out << '"' << Utf16::toUtf8(block.text) << "\" at (" << block.range.location << ", "
         << block.range.length << ')';
}

namespace MarkdownSections {
// Stands in the namespace of Heading because GoogleTest finds PrintTo through argument-dependent
// lookup; elsewhere it would fall back to its generic output.
void PrintTo(const Heading& heading, std::ostream* out) {
    *out << '"' << Utf16::toUtf8(heading.title) << "\" level " << heading.level << " at ("
         << heading.range.location << ", " << heading.range.length << ')';
}
} // namespace MarkdownSections

namespace {

using Heading = MarkdownSections::Heading;

// Builds an expected heading; the last argument is a length, not an end, so the heading at 13 with
// length 6 covers units 13 to 18.
Heading heading(std::u16string title, std::int64_t level, std::int64_t location,
                std::int64_t length) {
    return Heading{std::move(title), level, TextRange{location, length}};
}

// One input text with its headings in text order. The name also becomes part of the test's name,
// so it must be unique within its suite and hold only letters, digits or underscores.
struct HeadingsCase {
    const char* name;
    std::u16string text;
    std::vector<Heading> expected;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const HeadingsCase& c, std::ostream* out) {
    *out << c.name;
}

// The three instantiations below share this one fixture and its single test body, so a new case
// needs only a table row.
class MarkdownSectionsHeadings : public testing::TestWithParam<HeadingsCase> {};

// Compares whole vectors, so a surplus heading, a missing one or a wrong order fails as well as a
// wrong title, level or range.
TEST_P(MarkdownSectionsHeadings, FindsHeadings) {
    EXPECT_EQ(MarkdownSections::headings(GetParam().text), GetParam().expected);
}

// A range covers the heading's whole line, with indentation, closing marks and a carriage return
// but without the line feed. In "Document", "# Title" and "Body" with their line feeds take 8 + 5
// units, so "## Sub" starts at 13. The emoji counts as two units, which gives its line a length of
// 10.
INSTANTIATE_TEST_SUITE_P(
    Atx, MarkdownSectionsHeadings,
    testing::Values(
        HeadingsCase{
            "Document",
            u"# Title\nBody\n## Sub\nMore\n# Next\nEnd",
            {heading(u"Title", 1, 0, 7), heading(u"Sub", 2, 13, 6), heading(u"Next", 1, 25, 6)}},
        HeadingsCase{"NoSpaceAfterMarks", u"#Tag", {}},
        HeadingsCase{"SevenMarks", u"####### Deep", {}},
        HeadingsCase{"SixMarks", u"###### Deep", {heading(u"Deep", 6, 0, 11)}},
        HeadingsCase{"FourSpacesIndent", u"    # Indented", {}},
        HeadingsCase{"ThreeSpacesIndent", u"   # Indented", {heading(u"Indented", 1, 0, 13)}},
        HeadingsCase{"TabIndentIsNotStripped", u"\t# Tabbed", {}},
        HeadingsCase{"ClosingSequence", u"## Title ##", {heading(u"Title", 2, 0, 11)}},
        HeadingsCase{
            "ClosingSequenceWithTrailingSpace", u"## Title #\t ", {heading(u"Title", 2, 0, 12)}},
        HeadingsCase{"MarkInsideWord", u"## C#", {heading(u"C#", 2, 0, 5)}},
        HeadingsCase{"OnlyLastRunCloses", u"# A ## B ##", {heading(u"A ## B", 1, 0, 11)}},
        HeadingsCase{"MarksOnly", u"###", {heading(u"", 3, 0, 3)}},
        HeadingsCase{"TabAfterMarks", u"#\tTabbed", {heading(u"Tabbed", 1, 0, 8)}},
        HeadingsCase{"NoBreakSpaceAfterMarks", u"#\u00A0Title\u00A0", {heading(u"Title", 1, 0, 8)}},
        HeadingsCase{"ZeroWidthSpaceIsNotWhiteSpace", u"#\u200BTitle", {}},
        HeadingsCase{
            "CarriageReturnStaysInRange", u"# Title\r\nBody", {heading(u"Title", 1, 0, 8)}},
        HeadingsCase{"SurrogatePairsInTitle",
                     u"# \U0001F600 Faces",
                     {heading(u"\U0001F600 Faces", 1, 0, 10)}}),
    [](const testing::TestParamInfo<HeadingsCase>& param) { return param.param.name; });

// The range runs from the start of the title line to the end of the underline, without the final
// line feed. For the indented underline that is 7 units of title line, 1 line feed and 8 units of
// underline: 16. At least three equal characters in one run are needed, and a line that already
// belongs to a heading or a fence cannot serve as the title.
INSTANTIATE_TEST_SUITE_P(
    Setext, MarkdownSectionsHeadings,
    testing::Values(
        HeadingsCase{"Equals", u"Intro\n=====", {heading(u"Intro", 1, 0, 11)}},
        HeadingsCase{"Dashes", u"Part\n---", {heading(u"Part", 2, 0, 8)}},
        HeadingsCase{"TitleTrimmedUnderlineIndented",
                     u"  Part \n   ---  \nBody",
                     {heading(u"Part", 2, 0, 16)}},
        HeadingsCase{"CarriageReturns", u"Intro\r\n===\r\nBody", {heading(u"Intro", 1, 0, 11)}},
        HeadingsCase{"TwoCharacters", u"Part\n--", {}},
        HeadingsCase{"MixedCharacters", u"Part\n-=-", {}},
        HeadingsCase{"SpacedCharacters", u"Part\n- - -", {}},
        HeadingsCase{"BlankTitleLine", u"Text\n\n---", {}},
        HeadingsCase{"FirstLine", u"---\nText", {}},
        HeadingsCase{"RuleUnderAtxHeading", u"# A\n---", {heading(u"A", 1, 0, 3)}},
        HeadingsCase{
            "RuleUnderSetextHeading", u"Title\n=====\n-----", {heading(u"Title", 1, 0, 11)}},
        HeadingsCase{"RuleAfterCodeBlock", u"```\ncode\n```\n---", {}},
        HeadingsCase{"IndentedTitleLine", u"    Part\n---", {heading(u"Part", 2, 0, 12)}}),
    [](const testing::TestParamInfo<HeadingsCase>& param) { return param.param.name; });

// A fence closes only on a run of its own character, at least as long as the opening one and
// followed by nothing but white space. Until then "#" lines and underlines are content, and an
// unclosed fence hides everything to the end of the text. In "Backticks" the skipped lines take 4
// + 16 + 4 units, so the heading after them starts at 24.
INSTANTIATE_TEST_SUITE_P(
    Fences, MarkdownSectionsHeadings,
    testing::Values(
        HeadingsCase{
            "Backticks", u"```\n# not a heading\n```\n# After", {heading(u"After", 1, 24, 7)}},
        HeadingsCase{
            "Tildes", u"~~~ python\n# comment\n~~~\n# After", {heading(u"After", 1, 25, 7)}},
        HeadingsCase{"ShorterRunDoesNotClose",
                     u"````\n# in\n```\n# in\n````\n# Out",
                     {heading(u"Out", 1, 24, 5)}},
        HeadingsCase{"OtherCharacterDoesNotClose",
                     u"~~~\n# in\n```\n# in\n~~~\n# Out",
                     {heading(u"Out", 1, 22, 5)}},
        HeadingsCase{"TextAfterRunDoesNotClose",
                     u"```\n# in\n``` x\n# in\n```  \n# Out",
                     {heading(u"Out", 1, 26, 5)}},
        HeadingsCase{"UnclosedFence", u"# Before\n```\n# in", {heading(u"Before", 1, 0, 8)}},
        HeadingsCase{"TwoBackticksAreNoFence", u"``\n# H", {heading(u"H", 1, 3, 3)}},
        HeadingsCase{"IndentedFenceIsNoFence", u"    ```\n# H", {heading(u"H", 1, 8, 3)}},
        HeadingsCase{"UnderlineInsideFence", u"```\nText\n---\n```", {}}),
    [](const testing::TestParamInfo<HeadingsCase>& param) { return param.param.name; });

// The closing sequence of an ATX heading is what the regular expression "\\s+#+\\s*$" matches
// first in the title; the titles found must agree with ICU's own matcher.
TEST(MarkdownSections, ClosingSequenceAgreesWithTheRegularExpression) {
    // ICU calls do nothing once this holds a failure, so it must start as zero and is checked
    // after compiling and after creating each matcher.
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RegexPattern> pattern(
        icu::RegexPattern::compile(u"\\s+#+\\s*$", 0, status));
    ASSERT_TRUE(U_SUCCESS(status));
    const std::u16string_view titles[] = {
        u"Title ##",
        u"Title#",
        u"A ## B ##",
        u"#",
        u"# #",
        u"a\u000B#",
        u"a\u0085##\u2029",
        u"a \u3000# \u00A0",
        u"a\u200B#",
        u"C# #",
        u"x  ##  ##",
        u"## ##",
        u"a\u2028# \u2028#",
        u"\U0001F600 #",
        u"a #b",
        u"a\r#\r",
    };
    for (const std::u16string_view title : titles) {
        // The false says the text is not null-terminated. This constructor aliases the characters
        // instead of copying them, so the title must outlive the subject; the literals do.
        const icu::UnicodeString subject(false, title.data(), static_cast<int32_t>(title.size()));
        const std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(subject, status));
        ASSERT_TRUE(U_SUCCESS(status));
        std::u16string expected(title);
        // find() searches for the first match anywhere, whereas matches() would demand that the
        // whole title be a closing sequence. Without a match the title is expected unchanged.
        if (matcher->find()) {
            // Cuts at the white space before the marks: in "A ## B ##" the first run is followed
            // by "B", so the match starts at 6 and leaves "A ## B".
            expected.resize(static_cast<std::size_t>(matcher->start(status)));
        }
        // The added "# " turns each title into an ATX heading line, so the parser does its own
        // cutting.
        const std::vector<Heading> found =
            MarkdownSections::headings(u"# " + std::u16string(title));
        // Must stop the test here, because front() on an empty vector is undefined.
        ASSERT_EQ(found.size(), 1U) << Utf16::toUtf8(title);
        EXPECT_EQ(found.front().title, expected) << Utf16::toUtf8(title);
    }
}

TEST(MarkdownSections, TextsOverAMillionCodeUnitsHaveNoHeadings) {
    std::u16string text = u"# Title\n";
    // Pads to exactly 1,000,000 units in all, the longest text that is still searched.
    text.resize(1'000'000, u'x');
    EXPECT_EQ(MarkdownSections::headings(text).size(), 1U);
    // The heading is found, but its section fills the whole text and so exceeds the 16,000-unit
    // limit tested further down.
    EXPECT_TRUE(MarkdownSections::section(text, 0, std::nullopt, false) == std::nullopt);

    // One unit more, and neither a position on the heading nor its title finds anything.
    text.push_back(u'x');
    EXPECT_TRUE(MarkdownSections::headings(text).empty());
    EXPECT_FALSE(MarkdownSections::section(text, 2, std::nullopt, true));
    EXPECT_FALSE(MarkdownSections::section(text, std::nullopt, u"Title", false));
}

// Its headings start at 0, 13 and 25 and the text ends at 35; the positions in the section cases
// refer to these offsets.
constexpr std::u16string_view document = u"# Title\nBody\n## Sub\nMore\n# Next\nEnd";

// The arguments of one call to section() with its expected result; the name is used as in
// HeadingsCase.
struct SectionCase {
    const char* name;
    std::u16string text;
    // A code unit index into the text; empty when the section is sought by its heading alone.
    std::optional<std::int64_t> position;
    // The heading to look for, given as a bare title or as its full source lines.
    std::optional<std::u16string> matching;
    // When true, a position in body text selects the section around it; when false, the position
    // must lie on the heading itself.
    bool enclosing;
    // Empty where no section may be returned, including when a title without a position fits two
    // headings.
    std::optional<TextBlock> expected;
};

void PrintTo(const SectionCase& c, std::ostream* out) {
    *out << c.name;
}

class MarkdownSectionsSection : public testing::TestWithParam<SectionCase> {};

TEST_P(MarkdownSectionsSection, CutsTheSection) {
    const SectionCase& c = GetParam();
    EXPECT_EQ(MarkdownSections::section(c.text, c.position, c.matching, c.enclosing), c.expected);
}

// The text has 24 units but the range 25: the line feed before "# Next" belongs to the range and
// is trimmed from the text.
const TextBlock titleSection{u"# Title\nBody\n## Sub\nMore", TextRange{0, 25}};
const TextBlock subSection{u"## Sub\nMore", TextRange{13, 12}};

// A section ends before the next heading of the same or a higher level, so deeper ones stay
// inside. Heading ranges exclude their line feed, which is why position 7 is not on "# Title".
// With position 9, under "Title", and the title "Sub", the result is the "Sub" section: the
// heading around the position does not win when it fails to match.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkdownSectionsSection,
    testing::Values(SectionCase{"EnclosingFromBody", std::u16string(document), 9, std::nullopt,
                                true, titleSection},
                    SectionCase{"EnclosingFromSubsection", std::u16string(document), 21,
                                std::nullopt, true, subSection},
                    SectionCase{"BodyWithoutEnclosing", std::u16string(document), 9, std::nullopt,
                                false, std::nullopt},
                    SectionCase{"OnHeadingWithoutEnclosing", std::u16string(document), 2,
                                std::nullopt, false, titleSection},
                    SectionCase{"LineFeedAfterHeadingIsNotOnIt", std::u16string(document), 7,
                                std::nullopt, false, std::nullopt},
                    SectionCase{"LastSectionRunsToTheEnd", std::u16string(document), 33,
                                std::nullopt, true, TextBlock{u"# Next\nEnd", TextRange{25, 10}}},
                    SectionCase{"BeforeTheFirstHeading", u"Preface\n# A\nx", 2, std::nullopt, true,
                                std::nullopt},
                    SectionCase{"MatchingTitleWithoutPosition", std::u16string(document),
                                std::nullopt, u"Sub", false, subSection},
                    SectionCase{"MatchingWholeLine", std::u16string(document), std::nullopt,
                                u" ## Sub\n", false, subSection},
                    SectionCase{"MatchingSetextLines", u"Intro\n=====\nText\n", std::nullopt,
                                u"Intro\n=====", false,
                                TextBlock{u"Intro\n=====\nText", TextRange{0, 17}}},
                    SectionCase{"PositionedHeadingMustMatch", std::u16string(document), 9, u"Sub",
                                true, subSection},
                    SectionCase{"MatchingOneOfTwo", u"# Sub\na\n# Sub\nb", std::nullopt, u"Sub",
                                false, std::nullopt},
                    SectionCase{"PositionPicksOneOfTwo", u"# Sub\na\n# Sub\nb", 14, u"Sub", true,
                                TextBlock{u"# Sub\nb", TextRange{8, 7}}},
                    SectionCase{"NoMatch", std::u16string(document), std::nullopt, u"Missing",
                                false, std::nullopt},
                    SectionCase{"NeitherPositionNorMatching", std::u16string(document),
                                std::nullopt, std::nullopt, true, std::nullopt},
                    SectionCase{"RangeKeepsTrailingBlankLines", u"# A\nx\n\n\n# B", 4, std::nullopt,
                                true, TextBlock{u"# A\nx", TextRange{0, 8}}},
                    SectionCase{"DeeperHeadingsStayInside", u"## A\n### B\n#### C\n## D", 0,
                                std::nullopt, false,
                                TextBlock{u"## A\n### B\n#### C", TextRange{0, 18}}}),
    [](const testing::TestParamInfo<SectionCase>& param) { return param.param.name; });

TEST(MarkdownSections, SectionsOverTheMaximumLengthAreAbsent) {
    // "# A" and a line feed, then the body; trailing white space is not counted.
    const auto text = [](std::size_t bodyLength) {
        // The two line feeds at the end are there to set the text's length apart from the range's.
        return u"# A\n" + std::u16string(bodyLength, u'x') + u"\n\n";
    };
    // 4 units of heading line and 15,996 of body make exactly 16,000, the longest text returned;
    // the range adds the two trailing line feeds and reaches 16,002.
    const auto longest = MarkdownSections::section(text(15'996), 0, std::nullopt, false);
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->text.size(), 16'000U);
    EXPECT_EQ(longest->range, (TextRange{0, 16'002}));
    EXPECT_FALSE(MarkdownSections::section(text(15'997), 0, std::nullopt, false));
}

// A settled "no" for a window has to hold for the whole text. The test tries every window,
// including empty ones, with every index, even those outside the window. It takes cubic time, so
// the sample texts must stay short.
TEST(MarkdownSections, WindowRulesOutHeadingsOnlyWhereTheWholeTextHasNone) {
    const std::u16string texts[] = {
        u"# Title\n\nBody text.\n\nSetext\n------\n\nMore.\n  ## Two ##\nend",
        u"```\n# not a heading\n```\ntext\n===\nafter",
        u"para\n-\n\n\r\n= x\n    # indented\nlast",
    };
    for (const std::u16string& text : texts) {
        for (std::size_t from = 0; from <= text.size(); ++from) {
            for (std::size_t to = from; to <= text.size(); ++to) {
                // The window carries its offset, because indices count from the start of the whole
                // text, and two flags that tell whether it touches the text's start and end.
                const TextWindow window{text.substr(from, to - from),
                                        static_cast<std::int64_t>(from), from == 0,
                                        to == text.size()};
                for (std::int64_t i = 0; i < static_cast<std::int64_t>(text.size()); ++i) {
                    const auto answer = MarkdownSections::mayHoldHeading(window, i);
                    // Only a settled "no" is checked. Unsettled answers and a "yes" pass, since a
                    // window that begins inside a fence cannot show that its "#" line is code.
                    if (answer.settled() && !*answer.answer) {
                        // With enclosing false, section() returns something only for an index on a
                        // heading, so an empty result confirms the "no".
                        ASSERT_FALSE(MarkdownSections::section(text, i, std::nullopt, false))
                            << Utf16::toUtf8(text) << " at " << i << " in " << from << ".." << to;
                    }
                }
            }
        }
    }
    // A body line between blank lines is settled as no heading from its own lines.
    const std::u16string text = u"# Title\n\nBody text.\n\nMore.";
    // Units 8 to 21 hold a blank line, "Body text.", another blank line and the "M" of the next
    // one. Index 12 is the "y" of "Body", and the blank lines rule out an underline although
    // neither end of the text is in view.
    const auto body =
        MarkdownSections::mayHoldHeading(TextWindow{text.substr(8, 14), 8, false, false}, 12);
    EXPECT_TRUE(body.settled());
    EXPECT_FALSE(*body.answer);
    const auto title = MarkdownSections::mayHoldHeading(TextWindow{text, 0, true, true}, 2);
    EXPECT_TRUE(title.settled());
    EXPECT_TRUE(*title.answer);
}

} // namespace
} // namespace skerra
