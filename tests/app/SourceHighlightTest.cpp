// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/reader/SourceHighlight.h"

#include "ManualScheduler.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace skerra {
namespace {

using namespace std::chrono_literals;

// Tests where a source outline is drawn and how long it stays. The parameterised cases call the
// static geometry function with a fixed pair of screens, so their numbers don't depend on the
// display in use. The fixture tests instead drive a highlight through show and read the result
// from visibleOutline, with time moving only when the manual scheduler is advanced. They need a
// QGuiApplication to exist first, because the fixture reads the primary screen while it is being
// built.
struct OutlineCase {
    std::string name;
    Rect bounds;
    std::optional<Rect> expected;
};

class SourceHighlightFrameTest : public ::testing::TestWithParam<OutlineCase> {};

// Two screens side by side, the second shorter.
const std::vector<Rect> screens{{0, 0, 1440, 900}, {1440, 0, 1280, 800}};

TEST_P(SourceHighlightFrameTest, ClipsToTheScreensAndGrowsByThreePoints) {
    EXPECT_EQ(SourceHighlight::outlineFrame(GetParam().bounds, screens), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SourceHighlightFrameTest,
    ::testing::Values(OutlineCase{"OnScreen", {100, 200, 300, 40}, Rect{97, 197, 306, 46}},
                      OutlineCase{"Empty", {100, 200, 0, 40}, std::nullopt},
                      OutlineCase{"PartlyOffScreen", {-50, 880, 200, 100}, Rect{-3, 877, 156, 26}},
                      OutlineCase{"AcrossBothScreens", {1400, 10, 100, 20}, Rect{1397, 7, 106, 26}},
                      OutlineCase{"BeyondEveryScreen", {3000, 100, 100, 20}, std::nullopt}),
    [](const ::testing::TestParamInfo<OutlineCase>& param) { return param.param.name; });

class SourceHighlightTest : public ::testing::Test {
protected:
    ManualScheduler scheduler;
    // Must stay declared after the scheduler, which is passed to its constructor; members are
    // built in declaration order and destroyed in reverse.
    SourceHighlight highlight{scheduler};
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
};

TEST_F(SourceHighlightTest, OutlineShowsForItsLifetimeAndANewCallReplacesIt) {
    highlight.show(Rect{20, 30, 200, 50});
    EXPECT_EQ(highlight.visibleOutline(), QRect(17, 27, 206, 56));
    scheduler.advanceBy(200ms);
    highlight.show(Rect{40, 60, 100, 20});
    EXPECT_EQ(highlight.visibleOutline(), QRect(37, 57, 106, 26));
    // The first outline's removal would have come now; the second lasts its own 0.45 s.
    scheduler.advanceBy(300ms);
    EXPECT_TRUE(highlight.visibleOutline().has_value());
    // This lands on 650 ms, exactly 200 + 450, so the outline must be gone at its deadline.
    scheduler.advanceBy(150ms);
    EXPECT_FALSE(highlight.visibleOutline().has_value());
}

TEST_F(SourceHighlightTest, EmptyOrOffScreenBoundsHideThePreviousOutline) {
    highlight.show(Rect{20, 30, 200, 50});
    highlight.show(Rect{20, 30, 0, 0});
    EXPECT_FALSE(highlight.visibleOutline().has_value());
    highlight.show(Rect{20, 30, 200, 50});
    highlight.show(Rect{screen.right() + 500.0, 30, 100, 20});
    EXPECT_FALSE(highlight.visibleOutline().has_value());
    scheduler.advanceBy(1s);
    EXPECT_FALSE(highlight.visibleOutline().has_value());
}

} // namespace
} // namespace skerra
