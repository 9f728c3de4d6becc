// SPDX-License-Identifier: GPL-3.0-or-later
#include "SceneHarness.h"
#include "skerra/capture/ax/BackendNotes.h"
#include "skerra/core/Utf16.h"

#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>

namespace skerra {
namespace {

using nlohmann::json;
using testing::SceneHarness;
using testing::text;

// A scene of one application (process 300) whose window holds `elements`.
ax::Scene windowWith(json elements) {
    // A frame is the origin followed by the size, so the window covers x from 0 to 1000 and y from
    // 0 to 800. The argument has to be a JSON array, because it becomes the window's list of
    // children as it stands.
    json scene = {
        {"applications",
         json::array({{{"processID", 300},
                       {"windows", json::array({{{"role", "AXWindow"},
                                                 {"frame", {{0, 0}, {1000, 800}}},
                                                 {"children", std::move(elements)}}})}}})}};
    return SceneHarness::parse(scene.dump());
}

// A capture that did not fail is reported with ADD_FAILURE, since the function has to return some
// error. Without that report, a test expecting "unavailable" would pass on a capture that
// succeeded.
CaptureError error(const CaptureOutcome& outcome) {
    if (const auto* failed = std::get_if<CaptureFailure>(&outcome)) {
        return failed->error;
    }
    ADD_FAILURE() << "the capture did not fail";
    return CaptureError::unavailable;
}

std::string utf8(const std::u16string& text) {
    return Utf16::toUtf8(text);
}

// Runs one scene through the ways of reading a plain editor. At {30, 60} the automatic scope gives
// one paragraph, while blocks(3) starts at the same paragraph and takes the next two, joined by an
// empty line. The method string names the strategy that answered, so a row fails even if another
// strategy happens to give the same text.
TEST(AccessibilityCapture, TextEditorStrategies) {
    SceneHarness harness(SceneHarness::load("text-editor.json"));
    const struct {
        const char* name;
        Point point;
        CaptureScope scope;
        const char* text;
        const char* method;
        std::int64_t blockCount;
    } rows[] = {
        {"paragraph under the pointer",
         {30, 60},
         CaptureScope::automatic(),
         "Second paragraph is this one.",
         "paragraph",
         1},
        {"paragraph scope", {30, 100}, CaptureScope::paragraph(), "Third one.", "paragraph", 1},
        {"stack of three from the second",
         {30, 60},
         CaptureScope::blocks(3),
         "Second paragraph is this one.\n\nThird one.\n\nFourth paragraph.",
         "paragraph stack",
         3},
        {"single-line field",
         {100, 430},
         CaptureScope::automatic(),
         "find this",
         "single-line field",
         1},
        {"button title", {40, 470}, CaptureScope::automatic(), "Save changes", "control text", 1},
        {"link: title and description only",
         {120, 470},
         CaptureScope::automatic(),
         "Open help",
         "control text",
         1},
    };
    for (const auto& row : rows) {
        const CapturedText result = text(harness.capture(row.point, row.scope));
        EXPECT_EQ(utf8(result.text), row.text) << row.name;
        EXPECT_EQ(result.method, row.method) << row.name;
        EXPECT_EQ(result.blockCount, row.blockCount) << row.name;
        // The source is named as the application names itself.
        EXPECT_EQ(utf8(result.applicationName), "Editor") << row.name;
        EXPECT_EQ(result.processID, 100) << row.name;
        // The scope of the result follows from the method that succeeded, not from the scope that
        // was asked for: an automatic request that ends in "paragraph" reports the scope of a
        // paragraph.
        EXPECT_EQ(result.scope, scopeForMethod(row.method)) << row.name;
    }
    // The button's bounds are its frame; the paragraph's are the bounds of its range.
    EXPECT_EQ(text(harness.capture({40, 470})).bounds, (Rect{10, 460, 80, 24}));
    // "Second paragraph is this one." has 29 characters, and the scene lays text out 8 wide and 20
    // high per character, which makes a box of 232 by 20.
    EXPECT_EQ(text(harness.capture({30, 60})).bounds, (Rect{10, 50, 29 * 8, 20}));
}

// Covers text that is split over several elements. A heading counts as a block, so "Intro" and its
// two paragraphs make a blockCount of 3. In the automatic scope the element under the pointer
// decides: a paragraph gives itself, a heading gives its whole section up to the next heading.
TEST(AccessibilityCapture, WebArticleStrategies) {
    SceneHarness harness(SceneHarness::load("web-article.json"));
    const struct {
        const char* name;
        Point point;
        CaptureScope scope;
        const char* text;
        const char* method;
        std::int64_t blockCount;
    } rows[] = {
        {"inline paragraph with a link",
         {50, 70},
         CaptureScope::automatic(),
         "Alpha opens the page with a link.",
         "inline paragraph",
         1},
        {"section around the pointer",
         {50, 70},
         CaptureScope::section(),
         "Intro\n\nAlpha opens the page with a link.\n\nBeta follows it.",
         "heading section",
         3},
        {"section of the heading under the pointer",
         {30, 30},
         CaptureScope::automatic(),
         "Intro\n\nAlpha opens the page with a link.\n\nBeta follows it.",
         "heading section",
         3},
        {"last section runs to the end of the page",
         {30, 150},
         CaptureScope::automatic(),
         "Next\n\nGamma closes the page.\n\nRead the manual",
         "heading section",
         3},
        {"stack of two",
         {50, 70},
         CaptureScope::blocks(2),
         "Alpha opens the page with a link.\n\nBeta follows it.",
         "paragraph stack",
         2},
        {"sibling static texts on one line",
         {50, 305},
         CaptureScope::automatic(),
         "Read the manual",
         "sibling text line",
         1},
    };
    for (const auto& row : rows) {
        const CapturedText result = text(harness.capture(row.point, row.scope));
        EXPECT_EQ(utf8(result.text), row.text) << row.name;
        EXPECT_EQ(result.method, row.method) << row.name;
        EXPECT_EQ(result.blockCount, row.blockCount) << row.name;
        EXPECT_EQ(result.scope, scopeForMethod(row.method)) << row.name;
    }
    // The static texts joined into "Read the manual" get one box for the whole line, not the box
    // of the piece under the pointer.
    EXPECT_EQ(text(harness.capture({50, 305})).bounds, (Rect{0, 300, 121, 18}));
}

// A range is a location and a length: {4, 5} skips "The " and covers "quick". The automatic scope
// returns it, while an explicit paragraph scope at the same point reads the paragraph and ignores
// the selection.
TEST(AccessibilityCapture, SelectionWinsInAutomaticScopeOnly) {
    SceneHarness harness(windowWith(json::array({{
        {"role", "AXTextArea"},
        {"frame", {{10, 10}, {400, 100}}},
        {"layout", true},
        {"value", "The quick brown fox"},
        {"attributes", {{"AXSelectedTextRange", {{"range", {4, 5}}}}}},
    }})));
    const CapturedText selected = text(harness.capture({20, 15}));
    EXPECT_EQ(utf8(selected.text), "quick");
    EXPECT_EQ(selected.method, "selected text");
    // The box starts four characters into the field, at 10 + 32 = 42, and is five characters, or
    // 40, wide.
    EXPECT_EQ(selected.bounds, (Rect{10 + 4 * 8, 10, 5 * 8, 20}));
    EXPECT_EQ(text(harness.capture({20, 15}, CaptureScope::paragraph())).method, "paragraph");
}

TEST(AccessibilityCapture, WordProcessorSelectionOnTheFocusedParagraph) {
    // A word processor's document has no text of its own: each paragraph holds its part of the
    // selection, the focused one (with the caret) too, even when the caret ends the selection
    // at its start. The pointer rests on a paragraph outside the selection.
    const auto paragraph = [](const char* id, double y, const char* text, json attributes) {
        // The text sits in a static text child and the paragraph itself gets no value, which is
        // how the scene models a word processor. Selection attributes go on the paragraph, not on
        // the child.
        json element = {
            {"id", id},
            {"role", "AXParagraph"},
            {"frame", {{10, y}, {600, 20}}},
            {"children",
             json::array(
                 {{{"role", "AXStaticText"}, {"frame", {{10, y}, {600, 20}}}, {"value", text}}})},
        };
        // Null means that this paragraph states nothing about a selection, so the key is left out
        // altogether instead of being written as null.
        if (!attributes.is_null()) {
            element["attributes"] = std::move(attributes);
        }
        return element;
    };
    // Makes the two halves of a paragraph's selection: the attributes with its range and text, and
    // the parameterized answer that gives a box for exactly that range. A capture that asked for
    // the bounds of any other range would find no answer here.
    const auto selected = [](std::int64_t location, const char* text, double y) {
        // Ranges count UTF-16 units, not bytes. The bullet of "• Leave a note here." takes three
        // bytes in UTF-8 but one unit, so the length is 20.
        const auto length = static_cast<std::int64_t>(Utf16::fromUtf8(text).size());
        return std::pair{json{{"AXSelectedTextRange", {{"range", {location, length}}}},
                              {"AXSelectedText", text}},
                         json{{"AXBoundsForRange",
                               json::array({{{"range", {location, length}},
                                             {"answer", {{"rect", {{10, y}, {100, 20}}}}}}})}}};
    };
    // Builds the whole application around the four paragraphs. Selections are matched to
    // paragraphs by position, so a case lists empty pairs for the ones it skips: {{}, {},
    // selected(...)} selects in the third, "timetable".
    const auto scene = [&](const char* focused, std::vector<std::pair<json, json>> selections) {
        // Pads the list to four null pairs, so that the indices used below exist however few a
        // case gives.
        selections.resize(4, {nullptr, nullptr});
        json children = json::array({
            paragraph("kitchen", 10, "Empty the kitchen bin.", selections[0].first),
            paragraph("note", 40, "• Leave a note here.", selections[1].first),
            paragraph("timetable", 70, "The timetable below is the summer one.",
                      selections[2].first),
            paragraph("spare", 100, "Spare fuses are kept in the drawer.", selections[3].first),
        });
        for (std::size_t i = 0; i < 4; ++i) {
            // paragraph() takes just the attributes, so the answers for bounds are added to the
            // finished element here.
            if (!selections[i].second.is_null()) {
                children[i]["parameterized"] = selections[i].second;
            }
        }
        json application = {
            {"processID", 300},
            {"windows", json::array({{{"role", "AXWindow"},
                                      {"frame", {{0, 0}, {1000, 800}}},
                                      {"children", json::array({{{"role", "AXGroup"},
                                                                 {"frame", {{0, 0}, {800, 400}}},
                                                                 {"children", children}}})}}})}};
        // A null id leaves the application without a focused element, which the last case needs.
        if (focused != nullptr) {
            application["focused"] = focused;
        }
        return SceneHarness::parse(json{{"applications", json::array({application})}}.dump());
    };
    // A caret is a range of length zero with no selected text. Its location tells where the rest
    // of a selection may lie: at 0 it can end one that began in the paragraphs above, and at the
    // end of its paragraph one that continues below.
    const auto caretAt = [](std::int64_t location) {
        return json{{"AXSelectedTextRange", {{"range", {location, 0}}}},
                    {"AXSelectedText", nullptr}};
    };
    const json caret = caretAt(0);
    // The expected boxes follow from the parts. Over three paragraphs, the boxes at y 10 and y 40,
    // both 20 high, unite to {10, 10, 100, 50}, and the texts are joined by a single line feed.
    // caretAt(20) is the end of the "note" paragraph, whose text is 20 units long. An empty method
    // stands for any method other than "selected text".
    const struct {
        const char* name;
        ax::Scene scene;
        const char* text;
        const char* method;
        Rect bounds;
    } rows[] = {
        {"a word in the focused paragraph",
         scene("timetable", {{}, {}, selected(4, "timetable", 70)}),
         "timetable",
         "selected text",
         {10, 70, 100, 20}},
        {"over three paragraphs, the caret at the start of the last; the bullet is not read",
         scene("timetable", {selected(6, "the kitchen bin.", 10),
                             selected(0, "• Leave a note here.", 40),
                             {caret, nullptr}}),
         "the kitchen bin.\nLeave a note here.",
         "selected text",
         {10, 10, 100, 50}},
        {"the caret ending a selection at the end of its paragraph, the rest below",
         scene("note", {{}, {caretAt(20), nullptr}, selected(0, "The timetable", 70)}),
         "The timetable",
         "selected text",
         {10, 70, 100, 20}},
        // What the paragraph above says is never asked: nothing before a caret past the start
        // of the focused paragraph can be selected.
        {"a caret past its paragraph's start, the paragraph above not asked",
         scene("timetable", {{}, selected(0, "• Leave a note here.", 40), {caretAt(5), nullptr}}),
         "Spare fuses are kept in the drawer.",
         "",
         {}},
        {"the caret alone is no selection",
         scene("timetable", {{}, {}, {caret, nullptr}}),
         "Spare fuses are kept in the drawer.",
         "",
         {}},
        {"a paragraph's selection without the focus is not read",
         scene(nullptr, {{}, {}, {}, selected(0, "Spare", 100)}),
         "Spare fuses are kept in the drawer.",
         "",
         {}},
    };
    for (const auto& row : rows) {
        SceneHarness harness(row.scene);
        // The pointer is on "Spare fuses ...", at y 100 to 120. Text from another paragraph in the
        // result therefore proves that the selection was found through the focus, and the spare
        // paragraph proves that the capture fell back to the pointer.
        const CapturedText result = text(harness.capture({50, 110}));
        EXPECT_EQ(utf8(result.text), row.text) << row.name;
        if (std::string(row.method) == "selected text") {
            EXPECT_EQ(result.method, "selected text") << row.name;
            EXPECT_EQ(result.bounds, row.bounds) << row.name;
        } else {
            // The strategy that reads the paragraph is left open here, and the row's empty bounds
            // are not compared.
            EXPECT_NE(result.method, "selected text") << row.name;
        }
    }
}

// This web area states its selection as an opaque marker instead of a character range. The capture
// has to hand the same marker back, once to get the text and once to get the bounds, since the
// scene answers those two questions for "m1" alone.
TEST(AccessibilityCapture, WebSelectionThroughMarkerRange) {
    SceneHarness harness(windowWith(json::array({{
        {"role", "AXWebArea"},
        {"frame", {{0, 0}, {500, 300}}},
        {"attributes", {{"AXSelectedTextMarkerRange", {{"marker", "m1"}}}}},
        {"parameterized",
         {{"AXStringForTextMarkerRange",
           json::array({{{"marker", "m1"}, {"answer", "marked words"}}})},
          {"AXBoundsForTextMarkerRange",
           json::array({{{"marker", "m1"}, {"answer", {{"rect", {{5, 5}, {90, 20}}}}}}})}}},
    }})));
    const CapturedText selected = text(harness.capture({50, 50}));
    EXPECT_EQ(utf8(selected.text), "marked words");
    EXPECT_EQ(selected.bounds, (Rect{5, 5, 90, 20}));
    EXPECT_EQ(selected.scope, ReadingScope::selection);
}

TEST(AccessibilityCapture, TextViewFallbacks) {
    // Only the pointed paragraph has believable range bounds, and no range answers at the
    // point, so the positioned paragraph passes and the bounds decide.
    const json boundsOnly = {
        {"role", "AXTextArea"},
        {"frame", {{0, 0}, {400, 200}}},
        {"value", "Top paragraph.\n\nBottom paragraph."},
        {"parameterized",
         {{"AXBoundsForRange",
           json::array({{{"range", {0, 14}}, {"answer", {{"rect", {{0, 0}, {200, 20}}}}}},
                        {{"range", {16, 17}}, {"status", -25212}}})}}},
    };
    // One paragraph, nothing to place it but the frame.
    const json onlyFrame = {
        {"role", "AXTextArea"}, {"frame", {{0, 300}, {400, 40}}}, {"value", "Just one paragraph."}};
    // A Markdown document.
    const json markdown = {{"role", "AXTextArea"},
                           {"frame", {{0, 400}, {400, 200}}},
                           {"layout", true},
                           {"value", "# Title\n\nBody text.\n\n# Other\n\nMore."}};
    // The three text areas lie at y 0 to 200, 300 to 340 and 400 to 600, so the pointer's y picks
    // the fallback under test.
    SceneHarness harness(windowWith(json::array({boundsOnly, onlyFrame, markdown})));

    // The first paragraph is the range {0, 14}. The second starts at 16, after two line feeds, and
    // its bounds answer with an error, so the box around {10, 10} belongs to the first.
    const CapturedText placed = text(harness.capture({10, 10}));
    EXPECT_EQ(utf8(placed.text), "Top paragraph.");
    EXPECT_EQ(placed.method, "paragraph bounds");
    EXPECT_EQ(placed.bounds, (Rect{0, 0, 200, 20}));

    // With neither a layout nor range bounds, the frame can place the pointer just in a field that
    // holds a single paragraph. Errors below has the counterpart with two paragraphs, which fails.
    const CapturedText single = text(harness.capture({10, 310}));
    EXPECT_EQ(utf8(single.text), "Just one paragraph.");
    EXPECT_EQ(single.method, "single paragraph field");

    const CapturedText section = text(harness.capture({10, 445}, CaptureScope::section()));
    EXPECT_EQ(utf8(section.text), "# Title\n\nBody text.");
    EXPECT_EQ(section.method, "markdown section");
    EXPECT_EQ(section.scope, ReadingScope::section);
}

TEST(AccessibilityCapture, StackFromTheFieldWhenTheSectionWalkCannotReadTheTextArea) {
    // A text area with a child cannot be read as context, so the field loop makes the stack.
    SceneHarness harness(windowWith(json::array({{
        {"role", "AXTextArea"},
        {"frame", {{0, 0}, {400, 300}}},
        {"layout", true},
        {"value", "One.\n\nTwo.\n\nThree.\n\nFour.\n\nFive."},
        {"children", json::array({{{"role", "AXGroup"}}})},
    }})));
    // y 45 is on the third line, "Two.", because the empty line between two paragraphs takes a
    // line of its own. The stack starts there and runs downwards, so "One." is left out.
    const CapturedText stack = text(harness.capture({4, 45}, CaptureScope::blocks(3)));
    EXPECT_EQ(utf8(stack.text), "Two.\n\nThree.\n\nFour.");
    EXPECT_EQ(stack.method, "paragraph stack");
    EXPECT_EQ(stack.scope, ReadingScope::context);
    EXPECT_EQ(stack.blockCount, 3);
    // Proves that the walk over the surrounding elements was tried and gave up first. Without this
    // check the same text could have come from that walk.
    EXPECT_TRUE(harness.noted("context stopped at unreadable text area"));
}

// A PDF page as a document viewer shows it: one line feed per printed line, no paragraph
// marks, a box per line. The viewer answers the offset at a point only on the first body
// line; elsewhere the paragraph is found from the line boxes.
TEST(AccessibilityCapture, PageParagraphsAndSections) {
    struct Line {
        std::string text;
        Rect box;
    };
    const std::vector<Line> lines = {
        {"Arriving on the island", {50, 100, 300, 30}},
        {"The boat crosses in two hours and the land-", {50, 150, 400, 16}},
        {"ing is easy on calm days.", {50, 170, 250, 16}},
        {"Keep the logbook on the desk.", {70, 206, 300, 16}},
        {"Storms", {50, 250, 120, 30}},
        {"Shutters close from the inside.", {50, 300, 300, 16}},
    };
    std::string value;
    json bounds = json::array();
    std::int64_t bodyStart = 0;
    for (const Line& line : lines) {
        // The size in bytes serves as a character offset because these lines are plain ASCII. With
        // other text the ranges would have to be counted in UTF-16 units.
        const auto start = static_cast<std::int64_t>(value.size());
        // Keeps the offset at which the first body line starts, which is 23: the 22 characters of
        // the heading and its line feed.
        bodyStart = line.text.starts_with("The boat") ? start : bodyStart;
        // The range leaves out the line feed that is appended below, so a box covers the printed
        // characters of one line.
        bounds.push_back(
            {{"range", {start, static_cast<std::int64_t>(line.text.size())}},
             {"answer",
              {{"rect",
                {{line.box.minX(), line.box.minY()}, {line.box.width(), line.box.height()}}}}}});
        value += line.text + "\n";
    }
    SceneHarness harness(windowWith(json::array({{
        {"role", "AXPage"},
        {"frame", {{0, 0}, {600, 400}}},
        {"value", value},
        {"parameterized",
         {{"AXBoundsForRange", bounds},
          {"AXRangeForPosition", json::array({{{"at", {{50, 150}, {400, 16}}},
                                               {"answer", {{"range", {bodyStart + 6, 1}}}}}})}}},
    }})));
    // The expected text has the hyphen and the line break taken out, so "land-" and "ing" read as
    // "landing".
    const std::string arriving =
        "The boat crosses in two hours and the landing is easy on calm days.";
    const std::string logbook = "Keep the logbook on the desk.";
    const std::string section = "Arriving on the island\n\n" + arriving + "\n\n" + logbook;
    struct Case {
        Point point;
        CaptureScope scope;
        std::string text;
        std::string method;
    };
    // The heading at {60, 115} gives its whole section in the automatic scope, but just its own
    // line in the paragraph scope. The section asked for at the logbook line goes back to the same
    // heading and stops before "Storms".
    const Case cases[] = {
        {{60, 158}, CaptureScope::automatic(), arriving, "page paragraph"},
        {{80, 214}, CaptureScope::automatic(), logbook, "page paragraph"},
        {{60, 115}, CaptureScope::automatic(), section, "page section"},
        {{60, 115}, CaptureScope::paragraph(), "Arriving on the island", "page paragraph"},
        {{80, 214}, CaptureScope::section(), section, "page section"},
        {{60, 305},
         CaptureScope::section(),
         "Storms\n\nShutters close from the inside.",
         "page section"},
        {{60, 158}, CaptureScope::blocks(2), arriving + "\n\n" + logbook, "paragraph stack"},
    };
    for (const Case& c : cases) {
        const CapturedText read = text(harness.capture(c.point, c.scope));
        EXPECT_EQ(utf8(read.text), c.text) << c.point.x << "," << c.point.y;
        EXPECT_EQ(read.method, c.method) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(text(harness.capture({80, 214})).bounds, (Rect{70, 206, 300, 16}));
    // Traced, each page capture records what rebuilds its passage without the viewer.
    harness.trace();
    // The cases run again with tracing on. Each trace must hold a fixture that resolves to the
    // text the capture returned, which shows that the recorded lines and boxes are enough to
    // repeat the result.
    for (const Case& c : cases) {
        const std::string read = utf8(text(harness.capture(c.point, c.scope)).text);
        std::vector<std::string> rebuilt;
        for (const auto& file : harness.traceFiles()) {
            std::ifstream in(file);
            const json trace = json::parse(in);
            for (const json& candidate : trace.at("candidates")) {
                const auto decoded = CaptureFixture::decode(candidate.at("fixture"));
                // decode gives either a fixture or a message. Stopping here prints the message,
                // where the std::get below would throw.
                ASSERT_TRUE(std::holds_alternative<CaptureFixture>(decoded))
                    << std::get<std::string>(decoded);
                const auto& fixture = std::get<CaptureFixture>(decoded);
                EXPECT_EQ(fixture.operation, CaptureFixture::Operation::page);
                // A fixture that resolves to nothing becomes an empty string, so it shows up as a
                // difference in the comparison below.
                rebuilt.push_back(utf8(fixture.resolve().value_or(u"")));
            }
            // Removed once read, so that the next case finds no trace but its own.
            std::filesystem::remove(file);
        }
        // Comparing with a list of one also checks the count: one candidate per capture, neither
        // none nor a second one.
        EXPECT_EQ(rebuilt, std::vector<std::string>{read}) << c.point.x << "," << c.point.y;
    }
    // A selection over a line end reads as running text.
    SceneHarness selected(windowWith(json::array({{
        {"role", "AXPage"},
        {"frame", {{0, 0}, {600, 400}}},
        {"value", value},
        {"attributes", {{"AXSelectedTextRange", {{"range", {bodyStart + 34, 13}}}}}},
    }})));
    // The 13 selected units are "the land-", a line feed and "ing". Dropping the hyphen and the
    // line feed leaves the 11 characters of "the landing".
    EXPECT_EQ(utf8(text(selected.capture({60, 158})).text), "the landing");
    // Between the page's lines nothing is under the pointer.
    EXPECT_EQ(error(harness.capture({500, 380})), CaptureError::positionUnavailable);
}

// A page's regions bound its sections: the last section of the main content stops before the
// sidebar, while a heading alone in its banner still heads what follows it.
TEST(AccessibilityCapture, SectionsStayInTheirPageRegion) {
    // Both headings of the page get level 2, so either one ends a section that the other began.
    const auto heading = [](const char* text, double y) {
        return json{{"role", "AXHeading"},
                    {"frame", {{20, y}, {400, 30}}},
                    {"attributes", {{"AXHeadingLevel", 2}}},
                    {"children", json::array({{{"role", "AXStaticText"},
                                               {"frame", {{20, y}, {100, 30}}},
                                               {"value", text}}})}};
    };
    const auto paragraph = [](const char* text, double y) {
        return json{{"role", "AXParagraph"},
                    {"frame", {{20, y}, {500, 20}}},
                    {"children", json::array({{{"role", "AXStaticText"},
                                               {"frame", {{20, y}, {300, 20}}},
                                               {"value", text}}})}};
    };
    const auto region = [](double y, double height, json children) {
        return json{{"role", "AXLandmark"},
                    {"frame", {{0, y}, {1000, height}}},
                    {"children", std::move(children)}};
    };
    // Three regions from top to bottom: a banner with nothing but a heading, the main content with
    // a paragraph before its own heading, and a sidebar without a heading. No heading separates
    // "Red flags ..." from "Tide tables ...", so the border of the region is what has to end that
    // section.
    const json page = {
        {"role", "AXWebArea"},
        {"frame", {{0, 0}, {1000, 800}}},
        {"children",
         json::array(
             {region(0, 60, json::array({heading("Harbour", 10)})),
              region(60, 300,
                     json::array({paragraph("The quay opens at six.", 70), heading("Signs", 110),
                                  paragraph("Red flags mean no swimming.", 150)})),
              region(400, 100, json::array({paragraph("Tide tables by the door.", 410)}))})}};
    SceneHarness harness(windowWith(json::array({page})));
    const CapturedText signs = text(harness.capture({30, 120}, CaptureScope::section()));
    EXPECT_EQ(utf8(signs.text), "Signs\n\nRed flags mean no swimming.");
    // Asked from the paragraph instead of the heading, the section is the same, so its extent does
    // not depend on where in it the pointer rests.
    const CapturedText last = text(harness.capture({30, 160}, CaptureScope::section()));
    EXPECT_EQ(utf8(last.text), "Signs\n\nRed flags mean no swimming.");
    // The banner has no text below its heading, so the section goes on into the next region. It
    // takes the paragraph there and ends at "Signs", a heading of the same level.
    const CapturedText banner = text(harness.capture({30, 20}, CaptureScope::section()));
    EXPECT_EQ(utf8(banner.text), "Harbour\n\nThe quay opens at six.");
}

// The value is 13 characters and a NUL, which is why the string is built with its length of 14.
// The NUL comes out as a space, so the text keeps its length and offsets into it still fit.
TEST(AccessibilityCapture, StaticTextElement) {
    SceneHarness harness(windowWith(json::array({{
        {"role", "AXStaticText"},
        {"frame", {{0, 0}, {300, 20}}},
        {"value", std::string("Status: ready\0", 14)},
    }})));
    const CapturedText element = text(harness.capture({10, 10}));
    EXPECT_EQ(utf8(element.text), "Status: ready ");
    EXPECT_EQ(element.method, "text element");
}

// A heading whose stated level no integer holds reads as a heading of no stated level.
TEST(AccessibilityCapture, HeadingLevelsNoIntegerHoldsAreNoLevel) {
    // The scene is changed as text, before parsing, so the odd numbers reach the parser exactly as
    // an application might state them.
    std::ifstream file(testing::scenePath("web-article.json"));
    const std::string article{std::istreambuf_iterator<char>(file), {}};
    const std::string stated = R"("attributes": {"AXHeadingLevel": 2})";
    // replace() throws when it is given the position of a string that was not found. The check
    // turns a changed scene file into a clear failure.
    ASSERT_NE(article.find(stated), std::string::npos);
    const auto withLevel = [&](const std::string& attributes) {
        std::string changed = article;
        changed.replace(changed.find(stated), stated.size(), attributes);
        return SceneHarness::parse(changed);
    };
    // The heading without a level is captured first and serves as the reference, so the test does
    // not repeat the text of the section.
    SceneHarness unstated(withLevel(R"("attributes": {})"));
    const CapturedText expected = text(unstated.capture({50, 70}, CaptureScope::section()));
    // 9.3e18 is just above the largest signed 64-bit value, about 9.22e18, and the others are far
    // outside it. Converting such a number to an integer is undefined in C++, so the range has to
    // be checked before the conversion.
    for (const char* level : {"1e300", "-1e300", "9.3e18", "1.3e53"}) {
        SCOPED_TRACE(level);
        // The level is stated through AXValue here, and AXHeadingLevel is gone with the replaced
        // text, so the number under test is the sole source of a level.
        SceneHarness harness(withLevel(std::string(R"("attributes": {"AXValue": )") + level + "}"));
        const CapturedText section = text(harness.capture({50, 70}, CaptureScope::section()));
        EXPECT_EQ(utf8(section.text), utf8(expected.text));
        EXPECT_EQ(section.method, expected.method);
    }
}

// The language comes from the element under the pointer: its own, its nearest ancestor's,
// or none; a traced capture records it.
TEST(AccessibilityCapture, LanguageOfTheElementUnderThePointer) {
    SceneHarness harness(windowWith(json::array({
        {{"role", "AXWebArea"},
         {"language", "de"},
         {"frame", {{0, 0}, {500, 100}}},
         {"children", json::array({
                          {{"role", "AXStaticText"},
                           {"frame", {{10, 10}, {400, 20}}},
                           {"value", "Das gilt z. B. hier."}},
                          {{"role", "AXStaticText"},
                           {"language", "en-GB"},
                           {"frame", {{10, 40}, {400, 20}}},
                           {"value", "Plain English."}},
                      })}},
        {{"role", "AXStaticText"}, {"frame", {{10, 200}, {400, 20}}}, {"value", "Unmarked."}},
    })));
    // Tracing has to be on before the captures, because the second half of the test reads the
    // files they leave.
    harness.trace();
    // The static text states no language, so the "de" of the web area around it counts. Its
    // sibling states "en-GB", which wins over the same ancestor.
    EXPECT_EQ(text(harness.capture({20, 15})).language, "de");
    EXPECT_EQ(text(harness.capture({20, 45})).language, "en-GB");
    EXPECT_EQ(text(harness.capture({20, 205})).language, "");

    std::vector<json> traces;
    for (const auto& file : harness.traceFiles()) {
        traces.push_back(json::parse(std::ifstream(file)));
    }
    ASSERT_EQ(traces.size(), 3U);
    std::vector<std::string> recorded;
    for (const json& trace : traces) {
        // A trace without a language has no such key. The default makes that visible as "(none)",
        // apart from an empty string that was recorded.
        recorded.push_back(trace.value("language", "(none)"));
    }
    // Sorted because the order in which the trace files are listed need not be the order of the
    // captures.
    std::sort(recorded.begin(), recorded.end());
    EXPECT_EQ(recorded, (std::vector<std::string>{"(none)", "de", "en-GB"}));
}

TEST(AccessibilityCapture, Errors) {
    const std::string longText(5000, 'x');
    // Each element lies in its own band of y, so the pointer selects the error: a text that is too
    // long, an empty field, two paragraphs with no layout to place the pointer, and a secure
    // field. In the last, the role that protects is on the group, while the value and the
    // selection are on the text area inside it.
    const json elements = json::array({
        {{"role", "AXStaticText"}, {"frame", {{0, 0}, {300, 20}}}, {"value", longText}},
        {{"role", "AXTextArea"}, {"frame", {{0, 100}, {300, 50}}}, {"value", ""}},
        {{"role", "AXTextArea"}, {"frame", {{0, 200}, {300, 50}}}, {"value", "One.\n\nTwo."}},
        {{"role", "AXGroup"},
         {"subrole", "AXSecureTextField"},
         {"frame", {{0, 300}, {300, 50}}},
         {"children", json::array({{{"role", "AXTextArea"},
                                    {"frame", {{0, 300}, {300, 50}}},
                                    {"value", "hidden"},
                                    {"attributes", {{"AXSelectedText", "hidden"}}}}})}},
    });
    SceneHarness harness(windowWith(elements), 999);
    EXPECT_EQ(error(harness.capture({10, 10})), CaptureError::tooLarge);
    EXPECT_EQ(error(harness.capture({10, 110})), CaptureError::unavailable);
    // The field has text, but nothing tells which of its two paragraphs is at the point. The
    // capture fails instead of picking one, and the section and blocks scopes further down fail in
    // the same way.
    EXPECT_EQ(error(harness.capture({10, 210})), CaptureError::positionUnavailable);
    // The text area under the pointer is an ordinary one. Its secure ancestor alone is enough to
    // refuse it, selected text included.
    EXPECT_EQ(error(harness.capture({10, 310})), CaptureError::protectedField);
    EXPECT_EQ(error(harness.capture({900, 900})), CaptureError::unavailable); // nothing there
    EXPECT_EQ(error(harness.capture({10, 210}, CaptureScope::section())),
              CaptureError::positionUnavailable);
    EXPECT_EQ(error(harness.capture({10, 210}, CaptureScope::blocks(2))),
              CaptureError::positionUnavailable);
    // Another process than the one asked for.
    EXPECT_EQ(error(harness.capture({10, 210}, CaptureScope::automatic(), 301)),
              CaptureError::unavailable);

    // Process 300 is the scene's own application, so the harness now plays the capturing program
    // pointed at itself. The point that gave positionUnavailable above is refused before its text
    // is considered.
    SceneHarness own(windowWith(elements), 300);
    EXPECT_EQ(error(own.capture({10, 210})), CaptureError::unavailable);

    ax::Scene untrusted = windowWith(elements);
    untrusted.trusted = false;
    SceneHarness denied(untrusted);
    denied.trace();
    EXPECT_EQ(error(denied.capture({10, 210})), CaptureError::permission);
    // One note and no other: without the permission the capture ends before it records anything
    // about an element. It still leaves a trace, so a refused capture can be diagnosed.
    EXPECT_EQ(denied.notes(), std::vector<std::string>{"permission denied"});
    ASSERT_EQ(denied.traceFiles().size(), 1U);
}

TEST(AccessibilityCapture, PasswordFieldOnTheChainIsNeverRead) {
    SceneHarness harness(SceneHarness::load("text-editor.json"));
    EXPECT_EQ(error(harness.capture({350, 430})), CaptureError::protectedField);
    const auto notes = harness.notes();
    // A capture that reads a value notes its length, as in "AXTextArea length=100". The absence of
    // any such note shows that no value was read on the way to the error.
    EXPECT_TRUE(std::none_of(notes.begin(), notes.end(),
                             [](const std::string& n) { return n.find("length=") != n.npos; }));
}

TEST(AccessibilityCapture, DeadlineInTheFieldLoop) {
    // Reading the value takes 0.3 s of a 0.2 s budget: everything after it is refused.
    SceneHarness harness(windowWith(json::array({{
        {"role", "AXTextArea"},
        {"frame", {{0, 0}, {400, 300}}},
        {"layout", true},
        {"value", "One.\n\nTwo."},
        {"delays", {{"AXValue", 0.3}}},
    }})));
    // Count the requests sent while the slow read is still running.
    std::size_t duringSlowRead = 0;
    // 250 ms lies between the end of the budget at 200 ms and the end of the slow read at 300 ms.
    // The number of requests at that moment includes the slow one, so an equal number at the end
    // means that nothing followed it.
    harness.clock().schedule(harness.clock().now() + std::chrono::milliseconds(250),
                             [&] { duringSlowRead = harness.api().requestCount(); });
    EXPECT_EQ(error(harness.capture({4, 5}, CaptureScope::paragraph(), std::nullopt,
                                    std::chrono::milliseconds(200))),
              CaptureError::positionUnavailable);
    EXPECT_TRUE(harness.noted("capture deadline reached"));
    // Zero would mean that the scheduled function had not run or that no request had been sent,
    // and the comparison below would prove nothing.
    EXPECT_GT(duringSlowRead, 0U);
    EXPECT_EQ(harness.api().requestCount(), duringSlowRead); // nothing was sent after it
}

TEST(AccessibilityCapture, SlowRequestGivesUpAtTheMessagingTimeout) {
    SceneHarness harness(windowWith(json::array({{
        {"role", "AXStaticText"},
        {"frame", {{0, 0}, {300, 20}}},
        {"value", "slow"},
        {"delays", {{"AXValue", 2.0}}},
    }})));
    const auto start = harness.clock().now();
    EXPECT_EQ(error(harness.capture({10, 10})), CaptureError::unavailable);
    // The request that was given up leaves its status in the notes, so a slow application can be
    // told from one without text.
    EXPECT_TRUE(harness.noted("AXValue=-25204"));
    // The answer would have taken 2 seconds. Less time has passed on the harness's clock, so the
    // capture did not wait for it, although the error is the same as for an element with no text.
    EXPECT_LT(harness.clock().now() - start, std::chrono::seconds(2));
}

TEST(AccessibilityCapture, Cancellation) {
    SceneHarness harness(SceneHarness::load("text-editor.json"));
    harness.trace();
    // Cancelled before the capture starts, so the application need not be asked at all. Such a
    // capture is expected to leave neither a log line nor a trace.
    auto cancelled = std::make_shared<CancellationToken>();
    cancelled->cancel();
    const std::size_t logLines = harness.log().lines().size();
    EXPECT_TRUE(std::holds_alternative<CaptureCancelled>(harness.capture(
        {30, 60}, CaptureScope::automatic(), std::nullopt, std::chrono::seconds(3), cancelled)));
    EXPECT_EQ(harness.log().lines().size(), logLines); // no log line, no trace
    EXPECT_TRUE(harness.traceFiles().empty());

    // Cancelled while the application is slow to answer: the token is cancelled from the
    // clock's timeline, in the middle of a request.
    ax::Scene slow = SceneHarness::load("text-editor.json");
    // The delay opens a window of 200 ms inside one request, and the cancellation at 100 ms falls
    // in its middle. The scene has to contain a node with the id "editor", since the lookup is
    // dereferenced unchecked.
    slow.nodes[*slow.nodeWithID("editor")].delays[ax::Attribute::value] = 0.2;
    SceneHarness during(slow);
    during.trace();
    auto token = std::make_shared<CancellationToken>();
    // The function holds its own share of the token, so the token lives for as long as the clock
    // may still call it.
    during.clock().schedule(during.clock().now() + std::chrono::milliseconds(100),
                            [token] { token->cancel(); });
    EXPECT_TRUE(std::holds_alternative<CaptureCancelled>(during.capture(
        {30, 60}, CaptureScope::paragraph(), std::nullopt, std::chrono::seconds(3), token)));
    // Unlike the capture cancelled before its start, one that had begun leaves a trace, with
    // "cancelled" as its result.
    ASSERT_EQ(during.traceFiles().size(), 1U);
    const json trace = json::parse(std::ifstream(during.traceFiles().front()));
    EXPECT_EQ(trace["result"], "cancelled");
}

// Holds the first capture inside a request while a second one waits. The scene calls the given
// function for a delay, and that function blocks until the test releases it. The test can thus
// look at the service while one capture is under way, without depending on how fast the worker
// runs.
TEST(AccessibilityCapture, CapturesRunOnOneWorkerOneAfterAnother) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    int active = 0;
    int mostActive = 0;
    ax::Scene scene = SceneHarness::load("text-editor.json");
    // The length of the delay does not matter. It is there so that reading the editor's value
    // calls the function below, once per capture.
    scene.nodes[*scene.nodeWithID("editor")].delays[ax::Attribute::value] = 0.01;
    ManualClock clock;
    ax::SceneAccessibilityApi api(scene, [&](std::chrono::nanoseconds) {
        {
            // The lock covers the bookkeeping and is dropped before the wait. If it were held
            // while waiting, a second worker would block on it, and mostActive could not show two
            // captures running at once.
            const std::lock_guard lock(mutex);
            threads.push_back(std::this_thread::get_id());
            mostActive = std::max(mostActive, ++active);
        }
        released.wait();
        const std::lock_guard lock(mutex);
        --active;
    });
    MemoryPreferenceStore preferences;
    NullLogSink log;
    CaptureDiagnostics diagnostics(std::filesystem::temp_directory_path() / "skerra-unused", log);
    // Declared after the api, the clock and the other objects it is given, so it is destroyed
    // before them.
    AccessibilityCapture service(api, clock, preferences, diagnostics, log, 1);
    const CaptureRequest request{
        {30, 60}, std::chrono::seconds(3), Uuid::random(), std::nullopt, CaptureScope::paragraph()};
    auto first = service.capture(request);
    auto second = service.capture(request);
    // The first capture is still held, so the second cannot have finished. A service that ran
    // captures side by side is caught by mostActive below, not by this wait.
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    // Has to come before the two get() calls, which would otherwise wait forever for captures that
    // are blocked on it.
    release.set_value();
    EXPECT_EQ(utf8(text(first.get()).text), "Second paragraph is this one.");
    EXPECT_EQ(utf8(text(second.get()).text), "Second paragraph is this one.");
    EXPECT_EQ(mostActive, 1);
    // One entry per capture. The size is checked first because the next lines index into the list.
    ASSERT_EQ(threads.size(), 2U);
    // The same thread served both captures, and it is not the one that called capture(), so a
    // caller is not blocked by a slow application.
    EXPECT_EQ(threads[0], threads[1]);
    EXPECT_NE(threads[0], std::this_thread::get_id());
}

// A backend that reads its application in its own way: the scene's answers, and what it did
// differently, noted during each capture.
class NotingApi final : public ax::AccessibilityApi, public ax::BackendNotes {
public:
    explicit NotingApi(ax::AccessibilityApi& scene)
        : scene_(scene) {}

    bool isProcessTrusted() override {
        // Assigns instead of appending, so the notes start afresh with the trust check. That check
        // has to come before the hit test in a capture, or the hit test's note would be lost.
        notes_ = {"toolkit gtk: profile GTK 3"};
        return scene_.isProcessTrusted();
    }
    void requestTrust() override { scene_.requestTrust(); }
    ax::Element systemWideElement() override { return scene_.systemWideElement(); }
    ax::Element applicationElement(std::int32_t processID) override {
        return scene_.applicationElement(processID);
    }
    ax::Status setMessagingTimeout(const ax::Element& element, float seconds) override {
        return scene_.setMessagingTimeout(element, seconds);
    }
    ax::ElementAnswer elementAtPosition(const ax::Element& root, float x, float y) override {
        notes_.emplace_back("hit test searched the children of an answer without a box");
        return scene_.elementAtPosition(root, x, y);
    }
    ax::ProcessAnswer processID(const ax::Element& element) override {
        return scene_.processID(element);
    }
    ax::ValueAnswer attributeValue(const ax::Element& element, ax::Attribute attribute) override {
        return scene_.attributeValue(element, attribute);
    }
    ax::ValueAnswer parameterizedAttributeValue(const ax::Element& element, ax::Attribute attribute,
                                                const ax::Value& parameter) override {
        return scene_.parameterizedAttributeValue(element, attribute, parameter);
    }
    ax::SettableAnswer isAttributeSettable(const ax::Element& element,
                                           ax::Attribute attribute) override {
        return scene_.isAttributeSettable(element, attribute);
    }
    ax::Status setAttributeValue(const ax::Element& element, ax::Attribute attribute,
                                 const ax::Value& value) override {
        return scene_.setAttributeValue(element, attribute, value);
    }
    // Hands the notes over and leaves the list empty, so taking them twice does not report them
    // twice.
    std::vector<std::string> takeNotes() override { return std::exchange(notes_, {}); }

private:
    // Held by reference: the scene has to outlive this object, as the harness does in the test
    // below.
    ax::AccessibilityApi& scene_;
    std::vector<std::string> notes_;
};

TEST(AccessibilityCapture, TheBackendsNotesJoinTheCapturesNotesAndTrace) {
    SceneHarness harness(SceneHarness::load("text-editor.json"));
    // Wraps the harness's scene, and the service below is built by hand around the wrapper. The
    // harness's own capture() is not used here, but its clock, log and folder are.
    NotingApi api(harness.api());
    MemoryPreferenceStore preferences;
    // This preference switches the trace on. The diagnostics write into the harness's folder,
    // which is why harness.traceFiles() finds the file afterwards.
    preferences.setValue("recordCaptureDiagnostics", true);
    CaptureDiagnostics diagnostics(harness.folder(), harness.log());
    AccessibilityCapture service(api, harness.clock(), preferences, diagnostics, harness.log(), 1);
    const CaptureOutcome outcome = service
                                       .capture(CaptureRequest{{30, 60},
                                                               std::chrono::seconds(3),
                                                               Uuid::random(),
                                                               std::nullopt,
                                                               CaptureScope::automatic()})
                                       .get();
    EXPECT_EQ(utf8(text(outcome).text), "Second paragraph is this one.");
    const std::vector<std::string> expected = {
        "backend: toolkit gtk: profile GTK 3",
        "backend: hit test searched the children of an answer without a box",
    };
    const std::vector<std::string> notes = service.lastDiagnostics();
    // The iterator end() - 2 needs at least two notes. The backend's notes are expected last, in
    // the order they were made and with "backend: " in front, after whatever the capture noted
    // itself.
    ASSERT_GE(notes.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(notes.end() - 2, notes.end()), expected);
    const auto traces = harness.traceFiles();
    ASSERT_EQ(traces.size(), 1U);
    std::ifstream file(traces.front());
    const json events = json::parse(file).at("events");
    // The events of the trace end with the same two lines as the notes, so the file and
    // lastDiagnostics() tell the same story.
    EXPECT_EQ(events.at(events.size() - 2), expected[0]);
    EXPECT_EQ(events.back(), expected[1]);
}

TEST(AccessibilityCapture, LogsOneLineWithItsNotes) {
    SceneHarness harness(SceneHarness::load("text-editor.json"));
    // The text itself is not compared here. The call matters for the log line it leaves.
    text(harness.capture({30, 60}));
    const auto lines = harness.log().lines();
    ASSERT_FALSE(lines.empty());
    // Checks the start of the line by itself, so that a changed prefix is easy to tell from a
    // changed note.
    EXPECT_EQ(lines.back().rfind("info accessibility: AX capture: ", 0), 0U) << lines.back();
    // The first capture asks the application to publish its tree; the switch then stays on.
    EXPECT_EQ(lines.back(), "info accessibility: AX capture: enable AXManualAccessibility=0; "
                            "roles=AXTextArea; AXTextArea length=100");
    // The second capture uses the same harness and so the same application. Its line lacks the
    // "enable" note, which shows that the switch is not set again for each capture.
    text(harness.capture({30, 60}));
    EXPECT_EQ(harness.log().lines().back(),
              "info accessibility: AX capture: roles=AXTextArea; AXTextArea length=100");
}

} // namespace
} // namespace skerra
