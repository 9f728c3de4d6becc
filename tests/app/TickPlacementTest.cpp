// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/sound/TickPlacement.h"

#include <gtest/gtest.h>

namespace skerra {
namespace {

constexpr int rate = 48000;

// A stream whose frame 0 is heard at 1 s: 48 frames per millisecond from there on.
TickPlacement placementStartingAtOneSecond() {
    TickPlacement placement(rate);
    // At 1.100 s the server had read 100 ms of the stream plus the 2 ms its output holds.
    placement.report(4800 + 96, 2000, 1'100'000);
    return placement;
}

TEST(TickPlacementTest, TheClockIsTheEarliestBoundOfTheRecentReports) {
    TickPlacement placement = placementStartingAtOneSecond();
    EXPECT_EQ(placement.frameFor(1'000'000), 0);
    EXPECT_EQ(placement.frameFor(1'250'000), 12000);
    // Rounded to the nearest frame.
    EXPECT_EQ(placement.frameFor(1'250'010), 12000);
    EXPECT_EQ(placement.frameFor(1'250'015), 12001);

    // An answer read 5 ms late, or taken while the output lagged behind, changes nothing.
    placement.report(9600 + 96, 2000, 1'205'000);
    placement.report(9600, 0, 1'200'000);
    EXPECT_EQ(placement.frameFor(1'250'000), 12000);
    // An earlier bound (the server skipped ahead) wins.
    placement.report(14400 + 96, 2000, 1'290'000);
    EXPECT_EQ(placement.frameFor(1'250'000), 12480);

    // Once as many later reports came in, the earliest bound no longer counts.
    for (std::size_t i = 1; i < TickPlacement::reportsKept; ++i) {
        placement.report(14400, 0, 1'300'000);
    }
    EXPECT_EQ(placement.frameFor(1'250'000), 12480);
    placement.report(14400, 0, 1'300'000);
    EXPECT_EQ(placement.frameFor(1'250'000), 12000);

    placement.reset();
    EXPECT_FALSE(placement.hasClock());
    // A report with more output than has been read means nothing was heard yet.
    placement.report(48, 2000, 2'000'000);
    EXPECT_EQ(placement.frameFor(2'000'000), 0);
}

TEST(TickPlacementTest, AClockThatHoldsAsksForAReportASecond) {
    TickPlacement placement(rate);
    EXPECT_TRUE(placement.wantsReport(0));
    placement.report(4800, 2000, 1'100'000);
    placement.report(9600, 2000, 1'200'000);
    EXPECT_TRUE(placement.wantsReport(1'210'000));
    placement.report(14400, 2000, 1'300'000);
    EXPECT_FALSE(placement.wantsReport(1'310'000));
    EXPECT_FALSE(placement.wantsReport(2'299'999));
    EXPECT_TRUE(placement.wantsReport(2'300'000));
    // A stream that stopped starts its clock again from a few reports.
    placement.reset();
    EXPECT_TRUE(placement.wantsReport(1'310'000));
}

TEST(TickPlacementTest, AClickIsWrittenAheadOnlyBeyondWhatTheServerHoldsWithAMargin) {
    const TickPlacement placement = placementStartingAtOneSecond();
    TickPlacement noClock(rate);
    struct Case {
        const TickPlacement* placement;
        std::int64_t deadline;
        TickPlacement::Plan plan;
    };
    const std::int64_t now = 1'300'000;
    // The server has read up to now + 2 ms of output; a click goes no closer than 4 ms to that.
    const Case cases[] = {
        {&placement, now + 67'000, TickPlacement::Plan::place},
        {&placement, now + 6'000, TickPlacement::Plan::place},
        {&placement, now + 5'900, TickPlacement::Plan::atDeadline},
        {&placement, now + 1'000, TickPlacement::Plan::atDeadline},
        {&placement, now, TickPlacement::Plan::now},
        {&placement, now - 30'000, TickPlacement::Plan::now},
        {&noClock, now + 67'000, TickPlacement::Plan::atDeadline},
        {&noClock, now - 1, TickPlacement::Plan::now},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deadline - now);
        EXPECT_EQ(c.placement->plan(c.deadline, now), c.plan);
    }
}

TEST(TickPlacementTest, AWrittenClickIsTakenBackOnlyBeforeTheServerReachesIt) {
    const TickPlacement placement = placementStartingAtOneSecond();
    const std::int64_t frame = placement.frameFor(1'400'000);
    EXPECT_TRUE(placement.canTakeBack(frame, 1'300'000));
    EXPECT_TRUE(placement.canTakeBack(frame, 1'394'000));
    EXPECT_FALSE(placement.canTakeBack(frame, 1'394'100));
    EXPECT_FALSE(placement.canTakeBack(frame, 1'500'000));
    EXPECT_FALSE(TickPlacement(rate).canTakeBack(frame, 1'300'000));
}

} // namespace
} // namespace skerra
