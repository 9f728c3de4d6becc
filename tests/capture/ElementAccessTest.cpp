// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/ElementAccess.h"

#include "SceneHarness.h"
#include "skerra/capture/ax/SceneAccessibilityApi.h"
#include "skerra/core/ManualClock.h"
#include "skerra/core/Utf16.h"

#include <gtest/gtest.h>
#include <string>

namespace skerra {
namespace {

using namespace std::chrono_literals;

// One element of each kind the tests read, in a window of one application.
constexpr std::string_view scene = R"({"applications": [{"processID": 100, "windows": [{
    "role": "AXWindow", "frame": [[0, 0], [800, 600]], "children": [
      {"id": "field", "role": "AXTextField", "frame": [[10, 10], [100, 20]], "value": "typed",
       "failures": {"AXTitle": -25204, "AXDescription": -25212, "AXLanguage": -25205,
                    "AXBoundsForRange": -25205}},
      {"id": "titled", "role": "AXButton", "value": "", "title": "Save", "description": "Saves"},
      {"id": "described", "role": "AXImage", "description": "A chart"},
      {"id": "unsized", "role": "AXGroup", "attributes": {"AXPosition": {"point": [5, 6]}}},
      {"id": "paragraph", "role": "AXParagraph", "frame": [[0, 40], [200, 20]], "children": [
        {"id": "run", "role": "AXStaticText", "frame": [[0, 40], [50, 20]], "value": "Run "},
        {"id": "link", "role": "AXLink", "frame": [[50, 40], [40, 20]], "children": [
          {"role": "AXStaticText", "frame": [[50, 40], [40, 20]], "value": "link"}]}]},
      {"id": "deep", "role": "AXGroup", "children": [{"role": "AXGroup", "children": [
        {"role": "AXGroup", "children": [{"role": "AXGroup", "children": [
          {"role": "AXGroup", "children": [{"role": "AXGroup", "children": [
            {"role": "AXGroup", "children": [{"role": "AXGroup", "children": [
              {"role": "AXStaticText", "value": "too deep"}]}]}]}]}]}]}]}]},
      {"id": "button-inside", "role": "AXParagraph", "children": [{"role": "AXButton"}]}
    ]}]}]})";

class ElementAccessTest : public ::testing::Test {
protected:
    ElementAccessTest()
        : api_(testing::SceneHarness::parse(scene)) {}

    ElementAccess access(std::chrono::nanoseconds deadline = 10s) {
        return ElementAccess(api_, clock_, token_, deadline, recorder_);
    }
    ax::Element element(std::string_view id) {
        auto found = api_.element(id);
        EXPECT_TRUE(found.has_value()) << id;
        return found.value_or(ax::Element());
    }

    ax::SceneAccessibilityApi api_;
    ManualClock clock_{5s};
    CancellationToken token_;
    CaptureRecorder recorder_;
};

// Every request passes the gate first: nothing is sent once the capture is cancelled or its
// deadline has come (strictly before it is still open).
TEST_F(ElementAccessTest, TheGateClosesAtTheDeadlineAndOnCancellation) {
    struct Row {
        const char* name;
        std::chrono::nanoseconds deadline;
        bool cancel;
        bool open;
    };
    for (const Row& row :
         {Row{"before the deadline", 5s + 1ns, false, true},
          Row{"at the deadline", 5s, false, false}, Row{"after the deadline", 4s, false, false},
          Row{"cancelled", 10s, true, false}}) {
        CancellationToken token;
        if (row.cancel) {
            token.cancel();
        }
        ElementAccess gate(api_, clock_, token, row.deadline, recorder_);
        const ax::Element field = element("field");
        const std::size_t before = api_.requestCount();
        EXPECT_EQ(gate.open(), row.open) << row.name;
        const auto value = gate.string(field, ax::Attribute::value);
        const auto answer = gate.answer(field, ax::Attribute::value);
        const auto range = gate.characterRange(field, {12, 12});
        const auto hit = gate.elementAt({12, 12}, api_.systemWideElement());
        EXPECT_EQ(api_.requestCount() - before, row.open ? 4U : 0U) << row.name;
        EXPECT_EQ(value.has_value(), row.open) << row.name;
        EXPECT_EQ(answer.status, row.open ? ax::Statuses::success : ax::Statuses::cannotComplete)
            << row.name;
        EXPECT_EQ(hit.has_value(), row.open) << row.name;
        (void)range;
    }
}

// An attribute that is absent (-25212) or not offered (-25205) is an ordinary answer and
// leaves no note; any other failure does. A parameterised request notes every failure.
TEST_F(ElementAccessTest, NotesFailuresButNotAbsentOrUnsupportedAttributes) {
    ElementAccess gate = access();
    const ax::Element field = element("field");
    struct Row {
        ax::Attribute attribute;
        ax::Status status;
        bool noted;
    };
    for (const Row& row :
         {Row{ax::Attribute::title, -25204, true}, Row{ax::Attribute::description, -25212, false},
          Row{ax::Attribute::language, -25205, false}}) {
        const std::size_t notes = recorder_.notes().size();
        EXPECT_EQ(gate.answer(field, row.attribute).status, row.status);
        EXPECT_EQ(recorder_.notes().size() - notes, row.noted ? 1U : 0U)
            << ax::Attributes::name(row.attribute);
    }
    EXPECT_EQ(recorder_.notes().front(), "AXTitle=-25204");
    EXPECT_FALSE(gate.rangeBounds(field, {0, 2}));
    EXPECT_EQ(recorder_.notes().back(), "AXBoundsForRange=-25205");
}

// The first non-empty of value (when allowed), title and description.
TEST_F(ElementAccessTest, TextValueTakesValueThenTitleThenDescription) {
    ElementAccess gate = access();
    struct Row {
        const char* id;
        bool allowValue;
        const char16_t* text;
    };
    for (const Row& row :
         {Row{"field", true, u"typed"}, Row{"titled", true, u"Save"}, Row{"titled", false, u"Save"},
          Row{"described", true, u"A chart"}, Row{"field", false, u""}}) {
        EXPECT_EQ(gate.textValue(element(row.id), row.allowValue), row.text)
            << row.id << " allowValue=" << row.allowValue;
    }
}

// A frame needs both a position and a size: with only one it is the zero rectangle.
TEST_F(ElementAccessTest, AFrameWithAPositionButNoSizeIsTheZeroRectangle) {
    ElementAccess gate = access();
    EXPECT_EQ(gate.frame(element("unsized")), Rect{});
    EXPECT_EQ(gate.frame(element("field")), (Rect{{10, 10}, {100, 20}}));
}

// The inline tree is read within a depth of 7 and a budget of elements shared by the whole
// recursion; what does not fit, or is not inline text, makes the tree incomplete.
TEST_F(ElementAccessTest, TheInlineTreeIsIncompleteBeyondItsDepthAndBudget) {
    struct Row {
        const char* name;
        const char* id;
        int depth;
        int budget;
        bool complete;
        int budgetLeft;
    };
    for (const Row& row : {
             Row{"a paragraph with a link", "paragraph", 0, 64, true, 60},
             Row{"the budget of its four elements", "paragraph", 0, 4, true, 0},
             Row{"one element short", "paragraph", 0, 3, false, 0},
             Row{"read from depth 6: the link's text is at 8", "paragraph", 6, 64, false, 61},
             Row{"read from depth 7", "run", 7, 64, true, 63},
             Row{"read from depth 8", "run", 8, 64, false, 64},
             Row{"nine levels of groups", "deep", 0, 64, false, 56},
             Row{"a button is not inline text", "button-inside", 0, 64, false, 62},
         }) {
        ElementAccess gate = access();
        int budget = row.budget;
        const InlineTextNode tree = gate.inlineTree(element(row.id), row.depth, budget);
        EXPECT_EQ(tree.complete, row.complete) << row.name;
        EXPECT_EQ(budget, row.budgetLeft) << row.name;
    }
    ElementAccess gate = access();
    int budget = 64;
    const InlineTextNode tree = gate.inlineTree(element("paragraph"), 0, budget);
    ASSERT_EQ(tree.children.size(), 2U);
    EXPECT_EQ(tree.children[0].text, u"Run ");
    ASSERT_EQ(tree.children[1].children.size(), 1U);
    EXPECT_EQ(tree.children[1].children[0].text, u"link");
}

} // namespace
} // namespace skerra
