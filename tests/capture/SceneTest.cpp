// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/ax/SceneAccessibilityApi.h"

#include <gtest/gtest.h>

namespace skerra::ax {
namespace {

TEST(Scene, MalformedScenesNameThePlace) {
    const struct {
        const char* json;
        const char* error;
    } rows[] = {
        {"{", "not valid JSON"},
        {R"({"applications": [], "x": 1e5555})", "not valid JSON"},
        {R"({})", "/applications: missing key"},
        {R"({"applications": [{"windows": []}]})", "/applications/0/processID: missing key"},
        {R"({"applications": [{"processID": 1, "windows": [{"role": "AXWindow", "frame": [1, 2]}]}]})",
         "/applications/0/windows/0/frame: expected [[x, y], [width, height]]"},
        {R"({"applications": [{"processID": 1, "windows": [{"children": [{"rol": "AXGroup"}]}]}]})",
         "/applications/0/windows/0/children/0/rol: unknown key"},
        {R"({"applications": [{"processID": 1, "focused": "nowhere"}]})",
         "/applications/0/focused: no element has the identifier 'nowhere'"},
        {R"({"applications": [{"processID": 1, "windows": [{"id": "a"}, {"id": "a"}]}]})",
         "/applications/0/windows/1/id: duplicate element identifier 'a'"},
        {R"({"applications": [{"processID": 1, "windows": [{"attributes": {"AXSize": {"size": [1]}}}]}]})",
         "/applications/0/windows/0/attributes/AXSize/size: expected [width, height]"},
        // Names of roles, attributes and requests are checked against the port's own.
        {R"({"applications": [{"processID": 1, "windows": [{"role": "AXStaticTxt"}]}]})",
         "/applications/0/windows/0/role: unknown role 'AXStaticTxt'"},
        {R"({"applications": [{"processID": 1, "windows": [{"attributes": {"AXRole": "AXWindw"}}]}]})",
         "/applications/0/windows/0/attributes/AXRole: unknown role 'AXWindw'"},
        {R"({"applications": [{"processID": 1, "windows": [{"attributes": {"AXVal": "x"}}]}]})",
         "/applications/0/windows/0/attributes/AXVal: unknown attribute 'AXVal'"},
        {R"({"applications": [{"processID": 1, "windows": [{"failures": {"hitTests": -25204}}]}]})",
         "/applications/0/windows/0/failures/hitTests: unknown request 'hitTests'"},
        // Numbers are refused before they are converted to what the scene keeps.
        {R"({"applications": [{"processID": 1, "windows": [{"delays": {"hitTest": 1e300}}]}]})",
         "/applications/0/windows/0/delays/hitTest: expected a delay from 0 to 3600 seconds"},
        {R"({"applications": [{"processID": 1, "windows": [{"attributes": {"AXVisibleCharacterRange": {"range": [0, 18446744073709551615]}}}]}]})",
         "/applications/0/windows/0/attributes/AXVisibleCharacterRange/range/1: integer out of "
         "range"},
    };
    for (const auto& row : rows) {
        const Scene::Loaded loaded = Scene::parse(row.json);
        EXPECT_FALSE(loaded.scene) << row.json;
        EXPECT_NE(loaded.error.find(row.error), std::string::npos) << loaded.error;
    }
}

TEST(Scene, AnswersLikeTheAccessibilityService) {
    // The field answers from fixed values, a scripted failure and one scripted range, while the
    // text element computes its answers from a layout that wraps at 4 columns.
    const auto loaded = Scene::parse(R"({"applications": [{"processID": 7, "focused": "field",
        "windows": [{"role": "AXWindow", "frame": [[0, 0], [500, 500]], "children": [
          {"id": "field", "role": "AXTextField", "frame": [[10, 10], [100, 20]], "value": "abc",
           "failures": {"AXTitle": -25204},
           "parameterized": {"AXBoundsForRange": [{"range": [0, 1], "answer": {"rect": [[10, 10], [8, 20]]}}]}},
          {"id": "text", "role": "AXStaticText", "frame": [[10, 40], [80, 40]], "layout": {"wrapColumn": 4},
           "value": "one two\nx"}]}]}]})");
    ASSERT_TRUE(loaded.scene) << loaded.error;
    SceneAccessibilityApi api(*loaded.scene);
    const Element field = *api.element("field");
    // Its characters are 8 wide and 20 high from (10, 40). The point (19, 65) used below is thus
    // in row 1, column 1, and since row 0 holds the four characters "one ", that is offset 4 + 1 =
    // 5.
    const Element text = *api.element("text");

    // The point lies in the field's frame, which spans 10 to 110 across and 10 to 30 down. The
    // window contains it too, but the deeper element is the answer.
    const ElementAnswer hit = api.elementAtPosition(api.systemWideElement(), 15, 15);
    EXPECT_EQ(hit.element, field);
    EXPECT_EQ(api.processID(field).processID, 7);
    EXPECT_EQ(api.attributeValue(field, Attribute::value).value, Value{std::u16string(u"abc")});
    // A scripted failure code is returned as the status. An attribute the scene does not mention,
    // like the description below, is reported as unsupported instead.
    EXPECT_EQ(api.attributeValue(field, Attribute::title).status, Statuses::cannotComplete);
    EXPECT_EQ(api.attributeValue(field, Attribute::description).status,
              Statuses::attributeUnsupported);
    EXPECT_EQ(api.attributeValue(api.applicationElement(7), Attribute::focusedUIElement).value,
              Value{field});
    EXPECT_EQ(
        (api.parameterizedAttributeValue(field, Attribute::boundsForRange, Value{TextRange{0, 1}})
             .value),
        (Value{Rect(10, 10, 8, 20)}));
    // Only the range {0, 1} has a scripted answer. Another range gives noValue, not unsupported,
    // because the element does know the attribute.
    EXPECT_EQ(
        (api.parameterizedAttributeValue(field, Attribute::boundsForRange, Value{TextRange{1, 1}})
             .status),
        Statuses::noValue);
    // Laid-out text: "one " and "two" wrap at four columns, then "x" after the line feed.
    EXPECT_EQ(
        (api.parameterizedAttributeValue(text, Attribute::rangeForPosition, Value{Point{19, 65}})
             .value),
        (Value{TextRange{5, 1}}));
    // Offsets 2 to 5 cover "e " at the end of row 0 and "tw" at the start of row 1. Their union
    // runs from x = 10 to 42 and y = 40 to 80, hence 32 by 40.
    EXPECT_EQ(
        (api.parameterizedAttributeValue(text, Attribute::boundsForRange, Value{TextRange{2, 4}})
             .value),
        (Value{Rect(10, 40, 32, 40)}));
    // Setting needs a settable attribute.
    EXPECT_EQ(api.setAttributeValue(field, Attribute::value, Value{true}),
              Statuses::attributeUnsupported);
}

// A delay longer than the timeout is cut off at the timeout and the request fails; a delay within
// it merely takes time.
TEST(Scene, DelaysEndAtTheMessagingTimeout) {
    const auto loaded = Scene::parse(R"({"applications": [{"processID": 7, "windows": [
        {"id": "slow", "role": "AXWindow", "delays": {"AXRole": 2}}]}]})");
    ASSERT_TRUE(loaded.scene) << loaded.error;
    std::vector<std::chrono::nanoseconds> slept;
    // The callback only notes each duration, so the test takes no real time and can check exactly
    // how long each request would have lasted.
    SceneAccessibilityApi api(*loaded.scene,
                              [&](std::chrono::nanoseconds d) { slept.push_back(d); });
    const Element slow = *api.element("slow");
    // No timeout has been set yet, so the full 2 seconds pass and the answer arrives.
    EXPECT_EQ(api.attributeValue(slow, Attribute::role).status, Statuses::success);
    // Set on the application's element, yet it governs the requests to the window inside that
    // application.
    api.setMessagingTimeout(api.applicationElement(7), 0.5F);
    EXPECT_EQ(api.attributeValue(slow, Attribute::role).status, Statuses::cannotComplete);
    // The second request waits 0.5 of its 2 seconds. The value 0.5F is exact in binary, so the
    // durations can be compared for equality.
    EXPECT_EQ(slept, (std::vector<std::chrono::nanoseconds>{std::chrono::seconds(2),
                                                            std::chrono::milliseconds(500)}));
}

} // namespace
} // namespace skerra::ax
