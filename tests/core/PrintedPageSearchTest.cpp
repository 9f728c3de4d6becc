// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/PrintedPageSearch.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace skerra {
namespace {

// A document of `count` pages laid out `columns` to a row, each row 1,000 points high with
// the printed text of its pages from 100 to 900 below the row's top (a gap of 200 between the
// text of one row and the next); columns 600 apart, the text 100 to 500 from the column's
// left. The pages `first` to `last` are on screen. Counts the pages asked for.
struct Document {
    std::size_t count;
    std::size_t columns;
    std::size_t first;
    std::size_t last;
    std::set<std::size_t> blank{};
    mutable std::vector<std::size_t> asked{};

    Rect textOf(std::size_t page) const {
        const double top = 1000.0 * static_cast<double>(page / columns) - 50'000;
        const double left = 600.0 * static_cast<double>(page % columns);
        return Rect{left + 100, top + 100, 400, 800};
    }

    PrintedPageSearch::PlaceOf place() const {
        return [this](std::size_t page) {
            asked.push_back(page);
            EXPECT_LT(page, count);
            PrintedPageSearch::PagePlace known{first <= page && page <= last, std::nullopt};
            if (!blank.contains(page)) {
                known.span = textOf(page);
            }
            return known;
        };
    }

    PrintedPageSearch::LinesLeftOf linesLeft() const {
        return [this](std::size_t page) {
            return std::optional<double>{textOf(page).minX()};
        };
    }

    std::optional<std::size_t> at(double x, double y, std::optional<std::size_t> anchor) const {
        return PrintedPageSearch::pageAt(Point{x, y}, count, anchor, place(), linesLeft());
    }
};

// The point's height on row `row` of the document, `into` points below its text's top.
double rowY(std::size_t row, double into) {
    return 1000.0 * static_cast<double>(row) - 50'000 + 100 + into;
}

TEST(PrintedPageSearchTest, FindsThePageOnScreenAskingOnlyForThePagesOnScreen) {
    struct Case {
        std::string name;
        std::size_t first, last, anchor;
        double y;
        std::optional<std::size_t> page;
        std::size_t count = 300;
    };
    const std::vector<Case> cases{
        {"deep in the document", 248, 250, 249, rowY(249, 400), 249},
        {"the page above the current one", 248, 250, 249, rowY(248, 799), 248},
        {"the page below the current one", 248, 250, 249, rowY(250, 0), 250},
        {"the gap between two pages", 248, 250, 249, rowY(249, 850), std::nullopt},
        {"above the top of the text", 248, 250, 249, rowY(248, -10), std::nullopt},
        {"the first page", 0, 1, 0, rowY(0, 5), 0},
        {"the first page, named below it", 0, 1, 1, rowY(0, 5), 0},
        {"the last page", 298, 299, 299, rowY(299, 700), 299},
        {"the last page, named above it", 298, 299, 298, rowY(299, 700), 299},
        {"a document of one page", 0, 0, 0, rowY(0, 100), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Document document{c.count, 1, c.first, c.last};
        EXPECT_EQ(document.at(300, c.y, c.anchor), c.page);
        // The pages on screen and at most one beyond each end of them.
        EXPECT_LE(document.asked.size(), c.last - c.first + 3);
        for (const std::size_t page : document.asked) {
            EXPECT_GE(page + 1, c.first);
            EXPECT_LE(page, c.last + 1);
        }
    }
}

TEST(PrintedPageSearchTest, PagesSideBySideTakeThePageWhoseLinesBeginNearestLeftOfThePoint) {
    // Rows of two pages: 120 and 121 on the row 60, 122 and 123 below it.
    const Document document{300, 2, 120, 123};
    struct Case {
        double x;
        std::size_t page;
    };
    for (const auto [x, page] : std::vector<Case>{
             {300, 120}, // on the left page
             {800, 121}, // on the right page
             {550, 120}, // between the two: the left page's lines begin nearest left
             {20, 120},  // left of both: the leftmost page
             {1300, 121} // right of both
         }) {
        SCOPED_TRACE(x);
        EXPECT_EQ(document.at(x, rowY(60, 300), 121), page);
        EXPECT_EQ(document.at(x, rowY(61, 300), 122), page + 2);
    }
    EXPECT_EQ(document.at(800, rowY(60, 850), 121), std::nullopt);
}

TEST(PrintedPageSearchTest, ACurrentPageOffScreenIsSearchedOutwardsToThePagesOnScreen) {
    const Document document{300, 1, 10, 11};
    struct Case {
        std::string name;
        std::optional<std::size_t> anchor;
        std::size_t mostAsked;
    };
    for (const Case& c : std::vector<Case>{
             // A caret left on a page scrolled out of view: both ways, nearest first.
             {"below the pages on screen", 200, 2 * (200 - 11) + 3},
             {"above them", 2, 2 * (10 - 2) + 3},
             // None, or one beyond the pages: from the first page down.
             {"none", std::nullopt, 13},
             {"beyond the last page", 300, 13},
         }) {
        SCOPED_TRACE(c.name);
        document.asked.clear();
        EXPECT_EQ(document.at(300, rowY(11, 10), c.anchor), 11);
        EXPECT_LE(document.asked.size(), c.mostAsked);
    }
    // Pages off screen are never taken, whatever their text's place; without a page on screen
    // every page is asked for.
    EXPECT_EQ(document.at(300, rowY(12, 10), std::nullopt), std::nullopt);
    const Document hidden{300, 1, 400, 400};
    EXPECT_EQ(hidden.at(300, rowY(12, 10), 150), std::nullopt);
    EXPECT_EQ(std::set<std::size_t>(hidden.asked.begin(), hidden.asked.end()).size(), 300U);
    EXPECT_EQ(Document({0, 1, 0, 0}).at(300, 0, std::nullopt), std::nullopt);
}

TEST(PrintedPageSearchTest, APageWithoutPrintedTextNeitherAnswersNorEndsTheRun) {
    Document document{300, 1, 40, 43};
    document.blank = {41};
    EXPECT_EQ(document.at(300, rowY(41, 400), 40), std::nullopt);
    EXPECT_EQ(document.at(300, rowY(43, 400), 40), 43);
    EXPECT_EQ(document.at(300, rowY(40, 400), 42), 40);
}

} // namespace
} // namespace skerra
