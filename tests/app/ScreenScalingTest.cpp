// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/ScreenScaling.h"

#include <gtest/gtest.h>
#include <vector>

namespace skerra {
namespace {

using ScreenScaling::Screen;

// A 2560 × 1600 panel at scale 2 (1280 × 800 logical) with a 1920 × 1080 monitor at scale 1
// to its right; Qt keeps each screen's top-left at its device position.
const std::vector<Screen> mixed{{{0, 0, 1280, 800}, 2}, {{2560, 0, 1920, 1080}, 1}};

TEST(ScreenScalingTest, PointsGoToDevicePixelsThroughTheirScreen) {
    struct Case {
        Point logical;
        Point device;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{300, 200}, {600, 400}},
        {{1279.5, 799.5}, {2559, 1599}},
        // On the second screen at scale 1: unchanged.
        {{2600, 500}, {2600, 500}},
        // Off every screen: through the first.
        {{-10, 900}, {-20, 1800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.logical.x << "," << c.logical.y);
        EXPECT_EQ(ScreenScaling::toDevice(c.logical, mixed), c.device);
    }
    EXPECT_EQ(ScreenScaling::toDevice({300, 200}, {}), (Point{300, 200}));
}

TEST(ScreenScalingTest, RectanglesComeBackInLogicalPixelsThroughTheScreenOfTheirCentre) {
    struct Case {
        Rect device;
        Rect logical;
    };
    const Case cases[] = {
        {{600, 400, 800, 60}, {300, 200, 400, 30}},
        // Centre on the scale-1 monitor.
        {{2700, 100, 300, 40}, {2700, 100, 300, 40}},
        // Reaching across the edge, centred on the scale-2 screen.
        {{2000, 100, 800, 40}, {1000, 50, 400, 20}},
        // A negative size is normalised first.
        {{1400, 460, -800, -60}, {300, 200, 400, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device.minX() << "," << c.device.minY());
        EXPECT_EQ(ScreenScaling::toLogical(c.device, mixed), c.logical);
    }
    // Round trip of a point at scale 2.
    const Point device = ScreenScaling::toDevice({640, 400}, mixed);
    EXPECT_EQ(ScreenScaling::toLogical(Rect{device, Size{2, 2}}, mixed), (Rect{640, 400, 1, 1}));
    EXPECT_TRUE(ScreenScaling::toLogical(Rect::null(), mixed).isNull());
}

} // namespace
} // namespace skerra
