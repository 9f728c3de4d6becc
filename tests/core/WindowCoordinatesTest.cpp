// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/WindowCoordinates.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace skerra {
namespace {

// A GTK window with a 23-pixel shadow on the left and right, 14 above and 32 below.
const CompositorWindow shadowed{
    7, 4242, ClientKind::wayland, {100, 80, 600, 400}, {77, 66, 646, 446}};
// A Qt window with its own 4-pixel borders and a 37-pixel title bar: no shadow.
const CompositorWindow decorated{
    8, 4343, ClientKind::wayland, {200, 50, 508, 441}, {200, 50, 508, 441}};

// Each row pairs a client rectangle with the layout rectangle worked out by hand from the two
// windows above. For the Qt row with a 500x400 content in a 508x441 frame, the side border is
// (508-500)/2 = 4 and the title bar 441-400-4 = 37, so client (10, 20) lands at 200+4+10 = 214 and
// 50+37+20 = 107. At scale 2 a stated 250x200 gives the same borders, and only the client offset
// doubles: 204+20 = 224, 87+40 = 127.
TEST(WindowCoordinates, NativeClientsMapToTheLayout) {
    struct Case {
        const char* what;
        CompositorWindow window;
        WindowAnchor anchor;
        std::optional<Size> topLevel;
        double scale;
        Rect client;
        Rect layout;
    };
    const Case cases[] = {
        {"GTK 3 counts from the surface, shadow included",
         shadowed,
         WindowAnchor::buffer,
         std::nullopt,
         1,
         {40, 60, 200, 18},
         {117, 126, 200, 18}},
        {"GTK 4 counts from the frame",
         shadowed,
         WindowAnchor::frame,
         std::nullopt,
         1,
         {40, 60, 200, 18},
         {140, 140, 200, 18}},
        {"Qt counts from below its title bar",
         decorated,
         WindowAnchor::content,
         Size{500, 400},
         1,
         {10, 20, 100, 15},
         {214, 107, 100, 15}},
        {"Qt without a stated size falls back to the frame",
         decorated,
         WindowAnchor::content,
         std::nullopt,
         1,
         {10, 20, 100, 15},
         {210, 70, 100, 15}},
        {"a stated size larger than the frame adds no decorations",
         decorated,
         WindowAnchor::content,
         Size{900, 900},
         1,
         {0, 0, 10, 10},
         {200, 50, 10, 10}},
        {"scale 2 in a physical layout doubles the client's pixels",
         shadowed,
         WindowAnchor::frame,
         std::nullopt,
         2,
         {40, 60, 200, 18},
         {180, 200, 400, 36}},
        {"Qt at scale 2 measures its content in client pixels",
         decorated,
         WindowAnchor::content,
         Size{250, 200},
         2,
         {10, 20, 100, 15},
         {224, 127, 200, 30}},
        {"an unusable scale counts as 1",
         shadowed,
         WindowAnchor::frame,
         std::nullopt,
         std::numeric_limits<double>::quiet_NaN(),
         {0, 0, 5, 5},
         {100, 80, 5, 5}},
        {"a negative rectangle is normalised",
         shadowed,
         WindowAnchor::frame,
         std::nullopt,
         1,
         {50, 50, -10, -10},
         {140, 120, 10, 10}},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since the rows share the same assertion lines.
        SCOPED_TRACE(c.what);
        const auto mapped = WindowCoordinates::mapping(c.window, c.anchor, c.topLevel, c.scale);
        // The assertion ends the test at the first row without a mapping, because the lines below
        // dereference it.
        ASSERT_TRUE(mapped);
        EXPECT_EQ(WindowCoordinates::toLayout(c.client, *mapped), c.layout);
        // A point maps back to where it came from.
        const Point corner = c.client.standardized().origin;
        // The round trip starts from the standardized corner: for {50, 50, -10, -10} that is (40,
        // 40), not the stated origin.
        const Point back =
            WindowCoordinates::toClient(WindowCoordinates::toLayout(corner, *mapped), *mapped);
        // The way back may divide by the scale, so the comparison allows for rounding in the last
        // digits.
        EXPECT_DOUBLE_EQ(back.x, corner.x);
        EXPECT_DOUBLE_EQ(back.y, corner.y);
    }
}

// The window is the one mapped above with only its client kind changed, and the scale is valid, so
// the kind alone must account for the empty result.
TEST(WindowCoordinates, XwaylandClientsAreNotMapped) {
    CompositorWindow xwayland = shadowed;
    xwayland.client = ClientKind::x11;
    EXPECT_FALSE(WindowCoordinates::mapping(xwayland, WindowAnchor::frame, std::nullopt, 2));
}

// A physical layout passes the context's scale on, while a logical one gives 1 even at scale 2.
// Zero, negative and infinite scales also give 1, so callers can multiply or divide by the result.
TEST(WindowCoordinates, ClientScaleFollowsTheLayout) {
    struct Case {
        double scale;
        bool logical;
        double expected;
    };
    const Case cases[] = {{2, false, 2},  {2, true, 1},
                          {1, false, 1},  {0, false, 1},
                          {-2, false, 1}, {std::numeric_limits<double>::infinity(), false, 1}};
    for (const Case& c : cases) {
        // A new context for each row keeps one row's settings from reaching the next.
        PointerContext context;
        context.scale = c.scale;
        context.logicalLayout = c.logical;
        EXPECT_EQ(WindowCoordinates::clientScale(context), c.expected)
            << c.scale << (c.logical ? " logical" : " physical");
    }
}

} // namespace
} // namespace skerra
