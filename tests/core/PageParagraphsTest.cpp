// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/PageParagraphs.h"

#include "skerra/core/Utf16.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace skerra {
namespace {

struct PrintedLine {
    const char16_t* text;
    double x;
    double y;
    double width;
    double height;
};

// A page as a document viewer exposes it: a line feed after every printed line, and the box
// of each line.
struct Page {
    std::u16string text;
    std::vector<PageLine> lines;

    explicit Page(const std::vector<PrintedLine>& printed) {
        for (const PrintedLine& line : printed) {
            const std::u16string_view content(line.text);
            lines.push_back({{static_cast<std::int64_t>(text.size()),
                              static_cast<std::int64_t>(content.size())},
                             Rect{line.x, line.y, line.width, line.height}});
            text += content;
            text += u'\n';
        }
    }
};

// Body text 13 high every 14 points, 7 more between paragraphs, headings in two larger sizes,
// a bulleted list with a hanging indent, and paragraphs told apart only by their first-line
// indent.
const Page& guidePage() {
    static const Page page({
        {u"Arriving on the island", 45, 50, 240, 19},
        {u"The supply boat leaves the harbour at seven on Mon-", 45, 80, 330, 13},
        {u"days and Thursdays, weather permitting, and the ", 45, 94, 330, 13},
        {u"crossing takes two hours.", 45, 108, 150, 13},
        {u"The outgoing keeper meets you on the jetty. Use", 45, 129, 330, 13},
        {u"that hour well.", 45, 143, 90, 13},
        {u"Daily checks", 45, 165, 110, 16},
        {u"\u2022 Read the thermometer and the barometer out\u00AD", 59, 190, 316, 13},
        {u"side the cottage.", 73, 204, 100, 13},
        {u"\u2022 Check the generator shed.", 59, 218, 170, 13},
        {u"Fog is the weather that matters most. When", 65, 239, 310, 13},
        {u"it comes in, it arrives from the South-", 45, 253, 330, 13},
        {u"West within minutes.", 45, 267, 120, 13},
        {u"Keep the signal running", 65, 281, 310, 13},
        {u"until the beacon is visible.", 45, 295, 160, 13},
        {u"Emergencies", 45, 325, 130, 19},
        {u"Call on channel sixteen.", 45, 355, 150, 13},
    });
    return page;
}

TEST(PageParagraphs, FindsParagraphsHeadingsAndListItemsFromLineGeometry) {
    const Page& page = guidePage();
    const auto found = PageParagraphs::paragraphs(page.text, page.lines);
    struct Expected {
        std::u16string text;
        std::optional<int> level;
    };
    const std::vector<Expected> expected = {
        {u"Arriving on the island", 1},
        {u"The supply boat leaves the harbour at seven on Mondays and Thursdays, weather "
         u"permitting, and the crossing takes two hours.",
         std::nullopt},
        {u"The outgoing keeper meets you on the jetty. Use that hour well.", std::nullopt},
        {u"Daily checks", 2},
        {u"Read the thermometer and the barometer outside the cottage.", std::nullopt},
        {u"Check the generator shed.", std::nullopt},
        {u"Fog is the weather that matters most. When it comes in, it arrives from the "
         u"South-West within minutes.",
         std::nullopt},
        {u"Keep the signal running until the beacon is visible.", std::nullopt},
        {u"Emergencies", 1},
        {u"Call on channel sixteen.", std::nullopt},
    };
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(Utf16::toUtf8(expected[i].text));
        EXPECT_EQ(found[i].text, expected[i].text);
        EXPECT_EQ(found[i].headingLevel, expected[i].level);
    }
    // The first body paragraph: its range runs over its three lines in the page text, its
    // box over their boxes.
    EXPECT_EQ(found[1].firstLine, 1u);
    EXPECT_EQ(found[1].lineCount, 3u);
    EXPECT_EQ(found[1].range.location, page.lines[1].range.location);
    EXPECT_EQ(found[1].range.end(), page.lines[3].range.end());
    EXPECT_EQ(found[1].bounds, (Rect{45, 80, 330, 41}));
}

// A page of the desktop tests' PDF as the document viewer exposed it.
TEST(PageParagraphs, ViewerPageOfTheGuide) {
    // ctest names the data folder; a suite run by hand from the source tree finds it there.
    const char* data = std::getenv("SKERRA_TEST_DATA");
    std::ifstream file(std::string(data != nullptr ? data : "tests/data") +
                       "/pages/evince-page.json");
    ASSERT_TRUE(file.good());
    const auto json = nlohmann::json::parse(file);
    const std::u16string text = Utf16::fromUtf8(json.at("text").get<std::string>());
    std::vector<PageLine> lines;
    for (const auto& line : json.at("lines")) {
        const auto& r = line.at("range");
        const auto& b = line.at("bounds");
        lines.push_back({{r[0], r[1]}, Rect{b[0], b[1], b[2], b[3]}});
    }
    ASSERT_EQ(PageParagraphs::lineRanges(text).size(), lines.size());

    const auto found = PageParagraphs::paragraphs(text, lines);
    std::vector<std::string> texts;
    std::vector<std::optional<int>> levels;
    for (const PageParagraph& paragraph : found) {
        texts.push_back(Utf16::toUtf8(paragraph.text));
        levels.push_back(paragraph.headingLevel);
    }
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(texts[0], "The lamp room");
    EXPECT_TRUE(texts[1].starts_with("The lamp room sits at the top of forty-two steps"));
    EXPECT_TRUE(texts[1].ends_with("paper towels from the kitchen, which leave scratches."));
    EXPECT_NE(texts[2].find("replacement of lamps is done by the technicians on their monthly"),
              std::string::npos);
    EXPECT_EQ(texts[3], "Daily checks");
    EXPECT_TRUE(texts[4].ends_with("the part of the work that the harbourmaster reads most "
                                   "carefully."));
    EXPECT_EQ(texts[5], "Read the thermometer and the barometer outside the cottage and note "
                        "both in the logbook.");
    EXPECT_EQ(texts[7], "Wipe the lantern glass and look for cracks in the");
    EXPECT_EQ(levels,
              (std::vector<std::optional<int>>{1, std::nullopt, std::nullopt, 2, std::nullopt,
                                               std::nullopt, std::nullopt, std::nullopt}));
}

TEST(PageParagraphs, ColumnsLinesWithoutBoxesAndPagesWithoutLines) {
    // The second column starts back at the top: a new paragraph, though its lines follow on
    // in the text. A line without a box (a viewer gave none) stays with the line before it.
    const Page columns({
        {u"The first column ends", 40, 500, 200, 13},
        {u"here without a gap.", 40, 514, 120, 13},
        {u"And goes on", 0, 0, 0, 0},
        {u"The second column starts", 300, 80, 200, 13},
        {u"at the top.", 300, 94, 80, 13},
    });
    const auto found = PageParagraphs::paragraphs(columns.text, columns.lines);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].text, u"The first column ends here without a gap. And goes on");
    EXPECT_EQ(found[1].text, u"The second column starts at the top.");

    EXPECT_TRUE(PageParagraphs::paragraphs(u"", {}).empty());
    const std::vector<PageLine> tooMany(PageParagraphs::maximumLines + 1,
                                        PageLine{{0, 1}, Rect{0, 0, 10, 10}});
    EXPECT_TRUE(PageParagraphs::paragraphs(u"x", tooMany).empty());
}

TEST(PageParagraphs, LineRangesSkipBlankLinesAndCarriageReturns) {
    EXPECT_EQ(PageParagraphs::lineRanges(u"ab\r\n\n  \nc"),
              (std::vector<TextRange>{{0, 2}, {8, 1}}));
    EXPECT_EQ(PageParagraphs::lineRanges(u"one\ntwo\n"), (std::vector<TextRange>{{0, 3}, {4, 3}}));
    EXPECT_TRUE(PageParagraphs::lineRanges(u"\n \n").empty());
}

TEST(PageParagraphs, JoinsLinesIntoRunningText) {
    struct Case {
        std::vector<std::u16string_view> lines;
        std::u16string joined;
    };
    const Case cases[] = {
        {{u"plain line ", u"  next line"}, u"plain line next line"},
        {{u"hyphen-", u"ated word"}, u"hyphenated word"},
        {{u"hyphen\u2010", u"ated"}, u"hyphenated"},
        {{u"soft\u00AD", u"Hyphen"}, u"softHyphen"},
        {{u"North-", u"West wind"}, u"North-West wind"},
        {{u"Boeing 737-", u"800"}, u"Boeing 737-800"},
        {{u"room for A-", u"4 paper"}, u"room for A-4 paper"},
        {{u"a dash -", u"then more"}, u"a dash - then more"},
        {{u"ends with", u"", u"   ", u"blank lines"}, u"ends with blank lines"},
        {{u"caf\u00E9-", u"\u00E9l\u00E8ve"}, u"caf\u00E9\u00E9l\u00E8ve"},
        {{u"emoji \U0001F642-", u"next"}, u"emoji \U0001F642- next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16::toUtf8(c.joined));
        EXPECT_EQ(PageParagraphs::joinedLines(c.lines), c.joined);
    }
}

TEST(PageParagraphs, ParagraphAtTextIndexOrPoint) {
    const Page& page = guidePage();
    const auto found = PageParagraphs::paragraphs(page.text, page.lines);
    // Any index of the paragraph's lines, their line feeds between them and the end of its
    // last line (where a pointer past the line's end lands) find it.
    for (std::int64_t index :
         {page.lines[1].range.location, page.lines[2].range.end(), page.lines[3].range.end()}) {
        EXPECT_EQ(PageParagraphs::paragraphAt(found, index), std::optional<std::size_t>(1));
    }
    EXPECT_EQ(PageParagraphs::paragraphAt(found, std::int64_t{-1}), std::nullopt);
    EXPECT_EQ(PageParagraphs::paragraphAt(found, static_cast<std::int64_t>(page.text.size() + 1)),
              std::nullopt);

    EXPECT_EQ(PageParagraphs::paragraphAt(found, Point{100, 100}), std::optional<std::size_t>(1));
    // Between two paragraphs, and in the margin.
    EXPECT_EQ(PageParagraphs::paragraphAt(found, Point{100, 124}), std::nullopt);
    EXPECT_EQ(PageParagraphs::paragraphAt(found, Point{10, 100}), std::nullopt);
}

TEST(PageParagraphs, SectionsRunToTheNextHeadingOfTheSameOrAHigherLevel) {
    const Page& page = guidePage();
    const auto found = PageParagraphs::paragraphs(page.text, page.lines);
    ASSERT_EQ(found.size(), 10u);

    // From the top-level heading: its body and the whole subsection, up to the next
    // top-level heading.
    const auto arriving = PageParagraphs::section(found, 0, false);
    ASSERT_TRUE(arriving);
    EXPECT_EQ(arriving->paragraphCount, 8u);
    EXPECT_TRUE(arriving->text.starts_with(u"Arriving on the island\n\nThe supply boat"));
    EXPECT_TRUE(arriving->text.ends_with(u"until the beacon is visible."));
    EXPECT_EQ(arriving->bounds, (Rect{45, 50, 330, 258}));

    // A list item, enclosing: the subsection it is in.
    const auto checks = PageParagraphs::section(found, 4, true);
    ASSERT_TRUE(checks);
    EXPECT_EQ(checks->paragraphCount, 5u);
    EXPECT_TRUE(checks->text.starts_with(u"Daily checks\n\nRead"));

    // Body text without enclosing, a heading with nothing under it on the page, body text
    // above the first heading, an index out of range.
    EXPECT_EQ(PageParagraphs::section(found, 4, false), std::nullopt);
    EXPECT_EQ(PageParagraphs::section(found, 10, true), std::nullopt);
    const auto headingLast = std::vector<PageParagraph>(found.begin(), found.begin() + 1);
    EXPECT_EQ(PageParagraphs::section(headingLast, 0, false), std::nullopt);
    const auto bodyFirst = std::vector<PageParagraph>(found.begin() + 1, found.begin() + 3);
    EXPECT_EQ(PageParagraphs::section(bodyFirst, 1, true), std::nullopt);
}

} // namespace
} // namespace skerra
