// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/Geometry.h"
#include "skerra/core/TextRange.h"

#include <gtest/gtest.h>

namespace skerra {
namespace {

TEST(Rect, ContainsIsHalfOpenAndEmptyContainsNothing) {
    const Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.contains({10, 20}));
    // The right edge is 10 + 30 = 40 and the bottom edge 20 + 40 = 60. Points just inside count,
    // while points on either edge do not.
    EXPECT_TRUE(r.contains({39.9, 59.9}));
    EXPECT_FALSE(r.contains({40, 30}));
    EXPECT_FALSE(r.contains({20, 60}));
    EXPECT_FALSE((Rect{0, 0, 0, 10}).contains({0, 0}));
    EXPECT_FALSE(Rect::null().contains({0, 0}));
    // Negative sizes reach back from the origin: this is x 10 to 40 and y 20 to 60, so (10, 20) is
    // its included corner.
    EXPECT_TRUE((Rect{40, 60, -30, -40}).contains({10, 20}));
}

TEST(Rect, IntersectionOfDisjointIsNullAndSharedEdgeDoesNotIntersect) {
    const Rect a{0, 0, 10, 10};
    EXPECT_TRUE(a.intersection(Rect{20, 20, 5, 5}).isNull());
    // The shared edge gives a rectangle of zero width, which is empty but still has a place,
    // unlike null.
    const Rect edge = a.intersection(Rect{10, 0, 10, 10});
    EXPECT_FALSE(edge.isNull());
    EXPECT_TRUE(edge.isEmpty());
    EXPECT_FALSE(a.intersects(Rect{10, 0, 10, 10}));
    EXPECT_TRUE(a.intersects(Rect{9, 9, 10, 10}));
    EXPECT_EQ(a.intersection(Rect{5, 5, 10, 10}), (Rect{5, 5, 5, 5}));
}

TEST(Rect, UnionTreatsNullAsIdentityButEmptyExtendsToItsOrigin) {
    const Rect a{10, 10, 10, 10};
    EXPECT_EQ(Rect::null().united(a), a);
    EXPECT_EQ(a.united(Rect::null()), a);
    EXPECT_TRUE(Rect::null().united(Rect::null()).isNull());
    // A zero-sized rectangle still counts as a point here, so the union stretches from (0, 0) to
    // (20, 20).
    EXPECT_EQ(a.united(Rect{0, 0, 0, 0}), (Rect{0, 0, 20, 20}));
}

TEST(Rect, EmptyNullAndInfinite) {
    EXPECT_TRUE(Rect::null().isEmpty());
    EXPECT_TRUE((Rect{1, 1, 0, 5}).isEmpty());
    EXPECT_FALSE((Rect{1, 1, 1, 5}).isEmpty());
    EXPECT_TRUE(Rect::infinite().isInfinite());
    EXPECT_FALSE(Rect::infinite().isEmpty());
    EXPECT_TRUE(Rect::infinite().contains({1e9, -1e9}));
}

TEST(TextRange, IntersectionOfTouchingRangesIsEmptyAndHugeRangesSaturate) {
    EXPECT_EQ((TextRange{0, 3}).intersection(TextRange{3, 2}).length, 0);
    EXPECT_EQ((TextRange{0, 5}).intersection(TextRange{3, 4}), (TextRange{3, 2}));
    constexpr auto huge = std::numeric_limits<std::int64_t>::max();
    // 10 + huge would overflow the signed 64-bit type, so the end stops at the maximum; the
    // intersection below then still comes out as 10 to 20.
    EXPECT_EQ((TextRange{10, huge}).end(), huge);
    EXPECT_EQ((TextRange{10, huge}).intersection(TextRange{0, 20}), (TextRange{10, 10}));
}

} // namespace
} // namespace skerra
