// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ScreenGeometry.h"

#include <gtest/gtest.h>
#include <vector>

namespace skerra {
namespace {

using ScreenGeometry::Screen;

// Checks where the reader panel goes near a pointer, how rectangles and points flip between y-up
// and y-down coordinates, and which screen's visible frame is used for a point. Most placement
// cases share this 480 by 112 panel, so their expected frames differ only through the pointer and
// the visible frame.
const Size reader{480, 112};

TEST(ScreenGeometry, PanelFramePlacement) {
    struct Case {
        const char* what;
        Point near;
        Size size;
        Rect visible;
        Rect expected;
    };
    const Rect laptop{0, 0, 1440, 875};
    // The panel is centred on the pointer with a gap of 24 below it: x = 720 - 240 = 480 and y =
    // 500 - 24 - 112 = 364. For a pointer at y 50 that gives -86, under the margin of 16, so it
    // moves above to 50 + 24 = 74. In a frame 150 high the top limit is 150 - 16 - 112 = 22, which
    // replaces 74.
    const Case cases[] = {
        {"below the pointer, centred", {720, 500}, reader, laptop, {480, 364, 480, 112}},
        {"near the bottom: above the pointer", {720, 50}, reader, laptop, {480, 74, 480, 112}},
        {"above collides with the top margin",
         {720, 50},
         reader,
         {0, 0, 1440, 150},
         {480, 22, 480, 112}},
        {"left edge", {0, 500}, reader, laptop, {16, 364, 480, 112}},
        {"right edge", {1440, 500}, reader, laptop, {944, 364, 480, 112}},
        {"top edge", {720, 875}, reader, laptop, {480, 739, 480, 112}},
        {"bottom margin exactly met stays below", {720, 152}, reader, laptop, {480, 16, 480, 112}},
        {"offset screen", {2000, 300}, {300, 56}, {1440, -200, 1920, 1055}, {1850, 220, 300, 56}},
        {"frame smaller than the panel shrinks it",
         {250, 250},
         reader,
         {100, 200, 300, 100},
         {116, 216, 268, 68}},
        {"degenerate frame: at least 1 point, upper limits win",
         {0, 0},
         reader,
         {0, 0, 20, 10},
         {3, -7, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenGeometry::panelFrame(c.near, c.size, c.visible), c.expected) << c.what;
    }
}

TEST(ScreenGeometry, YDownPlacementMirrorsTheYUpRule) {
    // The first case mirrors the first row of the y-up table: 875 - 500 = 375 for the pointer and
    // 875 - 364 - 112 = 399 for the panel.
    const Rect visible{0, 0, 1440, 875};
    // Top edge 24 points below the pointer.
    EXPECT_EQ(ScreenGeometry::panelFrameYDown({720, 375}, reader, visible),
              (Rect{480, 399, 480, 112}));
    // Near the bottom of the screen: bottom edge 24 points above the pointer.
    EXPECT_EQ(ScreenGeometry::panelFrameYDown({720, 825}, reader, visible),
              (Rect{480, 689, 480, 112}));
    // An offset visible frame (a top panel, a second screen) keeps the margins.
    EXPECT_EQ(ScreenGeometry::panelFrameYDown({1500, 40}, reader, Rect{1440, 32, 1920, 1048}),
              (Rect{1456, 64, 480, 112}));
}

TEST(ScreenGeometry, CoordinateConversionsFlipAboutThePrimaryHeight) {
    // The flip is 900 - 20 - 40 = 840, because the origin moves to the opposite edge. The next
    // rectangle has negative sizes and describes the same area, so it must be normalised before
    // flipping.
    EXPECT_EQ(ScreenGeometry::appKitRect(Rect{10, 20, 300, 40}, 900), (Rect{10, 840, 300, 40}));
    EXPECT_EQ(ScreenGeometry::appKitRect(Rect{310, 60, -300, -40}, 900), (Rect{10, 840, 300, 40}));
    EXPECT_EQ(ScreenGeometry::accessibilityPoint({5, 100}, 900), (Point{5, 800}));
    EXPECT_EQ(ScreenGeometry::accessibilityPoint({5, 100}, 0), (Point{5, -100}));

    // Flipping twice about the same height must restore the rectangle, even with an origin outside
    // the screen: 1000 becomes 50 and then 1000 again.
    const Rect r{-50, 1000, 120, 30};
    EXPECT_EQ(ScreenGeometry::appKitRect(ScreenGeometry::appKitRect(r, 1080), 1080), r);
    EXPECT_TRUE(ScreenGeometry::appKitRect(Rect::null(), 900).isNull());
}

TEST(ScreenGeometry, ScreenChoice) {
    const std::vector<Screen> screens{
        {{0, 0, 1440, 900}, {0, 0, 1440, 875}},
        {{1440, -300, 1920, 1080}, {1440, -300, 1920, 1050}},
    };
    struct Case {
        Point near;
        std::size_t mainScreen;
        Rect expected;
    };
    // The right edge is exclusive, so x 1439.5 is on the first screen and 1440 on the second. A
    // main screen index past the end, such as 7, falls back to the first screen.
    const Case cases[] = {
        {{720, 450}, 1, screens[0].visibleFrame},
        {{1439.5, 0}, 1, screens[0].visibleFrame},
        {{1440, 0}, 0, screens[1].visibleFrame},
        // In the gap below the second screen: the main screen.
        {{2000, 850}, 1, screens[1].visibleFrame},
        {{2000, 850}, 0, screens[0].visibleFrame},
        {{2000, 850}, 7, screens[0].visibleFrame},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenGeometry::visibleFrame(c.near, screens, c.mainScreen), c.expected)
            << c.near.x << "," << c.near.y << " main " << c.mainScreen;
    }
    EXPECT_EQ(ScreenGeometry::visibleFrame({0, 0}, {}, 0), (Rect{0, 0, 1440, 900}));
    // The height comes from the first screen's full frame, not its visible 875.
    EXPECT_EQ(ScreenGeometry::primaryHeight(screens), 900);
    EXPECT_EQ(ScreenGeometry::primaryHeight({}), 0);
}

} // namespace
} // namespace skerra
