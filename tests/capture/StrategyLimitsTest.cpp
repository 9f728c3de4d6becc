// SPDX-License-Identifier: GPL-3.0-or-later
// The limits of the capture strategies, each a row against a scene built for it: how far the
// selection's descent, the sibling-line strategy and the heading section's walk read before
// they give up.
#include "SceneHarness.h"
#include "skerra/capture/SelectionStrategies.h"
#include "skerra/capture/SiblingLineStrategy.h"
#include "skerra/core/Utf16.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace skerra {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

json frame(double x, double y, double width, double height) {
    return json::array({json::array({x, y}), json::array({width, height})});
}

std::string sceneOf(json content) {
    return json{
        {"applications",
         json::array({{{"processID", 100},
                       {"windows", json::array({{{"role", "AXWindow"},
                                                 {"frame", frame(0, 0, 2000, 1000)},
                                                 {"children", json::array({content})}}})}}})}}
        .dump();
}

// Reads through one ElementAccess over a scene, as one capture does.
class Reading {
public:
    explicit Reading(const std::string& scene)
        : api_(testing::SceneHarness::parse(scene))
        , access_(api_, clock_, token_, 10s, recorder_) {}

    ElementAccess& access() { return access_; }
    ax::Element element(std::string_view id) { return api_.element(id).value_or(ax::Element()); }

private:
    ax::SceneAccessibilityApi api_;
    ManualClock clock_;
    CancellationToken token_;
    CaptureRecorder recorder_;
    ElementAccess access_;
};

// The descent from a hit to the smallest element under the point reads at most 48 frames and
// goes at most 8 levels down; where it stops short it answers the element it reached, also
// when the budget ends inside a level whose frames it has partly read.
TEST(StrategyLimits, TheDescentReadsAtMost48FramesAnd8Levels) {
    struct Row {
        const char* name;
        int children; // of the hit, side by side; the one under the point is a text
        int target;   // the index of the text under the point
        int levels;   // groups between the hit and the text
        const char* found;
    };
    for (const Row& row : {Row{"the text among 10 children", 10, 5, 0, "text"},
                           Row{"the last of 48 children", 48, 47, 0, "text"},
                           Row{"49 children: the budget ends inside the level", 49, 10, 0, "hit"},
                           Row{"8 levels down", 1, 0, 7, "text"},
                           Row{"9 levels down: the 8th level is answered", 1, 0, 8, "level8"}}) {
        json text{{"id", "text"}, {"role", "AXStaticText"}, {"value", "word"}};
        // The point is at (10 + 20 * target + 5, 15).
        json inner = text;
        inner["frame"] = frame(10 + 20 * row.target, 10, 20, 10);
        for (int level = row.levels; level >= 1; --level) {
            inner = json{{"id", "level" + std::to_string(level)},
                         {"role", "AXGroup"},
                         {"frame", frame(10 + 20 * row.target - level, 10 - level, 20 + 2 * level,
                                         10 + 2 * level)},
                         {"children", json::array({inner})}};
        }
        json children = json::array();
        for (int i = 0; i < row.children; ++i) {
            children.push_back(i == row.target ? inner
                                               : json{{"role", "AXGroup"},
                                                      {"frame", frame(10 + 20 * i, 10, 20, 10)}});
        }
        Reading reading(sceneOf({{"id", "hit"},
                                 {"role", "AXGroup"},
                                 {"frame", frame(0, 0, 1500, 100)},
                                 {"children", children}}));
        SelectionStrategies selection(reading.access());
        const ax::Element found =
            selection.descendant({10.0 + 20 * row.target + 5, 15}, reading.element("hit"));
        EXPECT_TRUE(found == reading.element(row.found)) << row.name;
    }
}

// A line laid out as touching sibling texts is read from the 8 siblings on either side of the
// one under the point; a line of more than 15 pieces, or one that reaches the edge of that
// window (it may run on past it), is refused.
TEST(StrategyLimits, ASiblingLineIsReadWithinItsWindowAndPieces) {
    struct Row {
        const char* name;
        int siblings; // touching texts on one line
        int under;    // the one under the point
        bool read;
    };
    for (const Row& row :
         {Row{"5 pieces", 5, 2, true}, Row{"15 pieces, all in the window", 15, 7, true},
          Row{"16 pieces, all in the window", 16, 8, false},
          Row{"a line past the window's left edge", 12, 10, false},
          Row{"a line past the window's right edge", 12, 1, false},
          Row{"9 pieces, the first under the point", 9, 0, true}}) {
        json children = json::array();
        std::string expected;
        for (int i = 0; i < row.siblings; ++i) {
            const std::string word = "w" + std::to_string(i);
            children.push_back({{"id", "piece" + std::to_string(i)},
                                {"role", "AXStaticText"},
                                {"frame", frame(10 + 30 * i, 10, 30, 20)},
                                {"value", word + (i + 1 < row.siblings ? " " : "")}});
            expected += word + (i + 1 < row.siblings ? " " : "");
        }
        Reading reading(sceneOf(
            {{"role", "AXGroup"}, {"frame", frame(0, 0, 1500, 100)}, {"children", children}}));
        SiblingLineStrategy lines(reading.access());
        const auto line = lines.siblingLine(reading.element("piece" + std::to_string(row.under)),
                                            {10.0 + 30 * row.under + 10, 20}, 100);
        EXPECT_EQ(line.has_value(), row.read) << row.name;
        if (line && row.read) {
            EXPECT_EQ(Utf16::toUtf8(line->text), expected) << row.name;
        }
    }
}

json heading(const std::string& text, double y) {
    return {{"role", "AXHeading"},
            {"attributes", {{"AXHeadingLevel", 2}}},
            {"frame", frame(20, y, 400, 30)},
            {"children",
             json::array(
                 {{{"role", "AXStaticText"}, {"frame", frame(20, y, 60, 30)}, {"value", text}}})}};
}

// A page of a heading "Intro", then the body, then a heading "Next": `paragraphs` paragraphs
// inside `groups` nested groups, or one line of `pieces` touching static texts.
std::string sectionPage(int paragraphs, int groups, int pieces) {
    json body = json::array();
    double y = 60;
    for (int i = 0; i < paragraphs; ++i, y += 25) {
        body.push_back(
            {{"role", "AXParagraph"},
             {"frame", frame(20, y, 500, 20)},
             {"children", json::array({{{"role", "AXStaticText"},
                                        {"frame", frame(20, y, 300, 20)},
                                        {"value", "Para " + std::to_string(i) + "."}}})}});
    }
    for (int i = 0; i < pieces; ++i) {
        body.push_back({{"role", "AXStaticText"},
                        {"frame", frame(20 + 30 * i, y, 30, 20)},
                        {"value", "w" + std::to_string(i) + (i + 1 < pieces ? " " : "")}});
    }
    y += 40;
    body.push_back(heading("Next", y));
    for (int level = 0; level < groups; ++level) {
        body = json::array(
            {{{"role", "AXGroup"}, {"frame", frame(0, 60, 1000, y)}, {"children", body}}});
    }
    json page = json::array({heading("Intro", 20)});
    page.insert(page.end(), body.begin(), body.end());
    return sceneOf({{"role", "AXWebArea"}, {"frame", frame(0, 0, 1000, 4000)}, {"children", page}});
}

// The section of a heading is gathered in one walk of the page: at most 160 elements visited,
// none deeper than 12 levels below the page, and lines of at most 16 pieces. A walk that stops
// short reads no section; the pointer's heading is read on its own.
TEST(StrategyLimits, TheSectionWalkStopsAfter160VisitsDepth12And16Pieces) {
    struct Row {
        const char* name;
        int paragraphs;
        int groups;
        int pieces;
        std::int64_t blocks; // of the heading section; 0 when none is read
    };
    for (const Row& row :
         {Row{"5 paragraphs", 5, 0, 0, 6},
          Row{"157 paragraphs: 160 visits with the headings and the page", 157, 0, 0, 158},
          Row{"158 paragraphs: one visit too many", 158, 0, 0, 0},
          Row{"paragraphs 11 levels down", 3, 10, 0, 4},
          Row{"paragraphs 12 levels down", 3, 11, 0, 0}, Row{"a line of 16 pieces", 0, 0, 16, 2},
          Row{"a line of 17 pieces", 0, 0, 17, 0}}) {
        testing::SceneHarness harness(
            testing::SceneHarness::parse(sectionPage(row.paragraphs, row.groups, row.pieces)));
        const CapturedText read = testing::text(harness.capture({30, 30}));
        if (row.blocks > 0) {
            EXPECT_EQ(read.method, "heading section") << row.name;
            EXPECT_EQ(read.blockCount, row.blocks) << row.name;
        } else {
            EXPECT_EQ(Utf16::toUtf8(read.text), "Intro") << row.name;
        }
    }
}

} // namespace
} // namespace skerra
