// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/sound/TickStreamWakes.h"

#include <gtest/gtest.h>

namespace skerra {
namespace {

struct WakeCase {
    const char* what;
    std::int64_t deadline;
    std::int64_t awakeBy;
    bool mustWake;
};

// The thread promised to wake at 1 s (or nothing, 0); a click is due at `deadline`.
TEST(TickStreamWakesTest, AClickWaitsForThePromisedWakeOnlyWithTheLeadToSpare) {
    const WakeCase cases[] = {
        {"two words ahead at 300 wpm", 1'200'000, 1'000'000, false},
        {"exactly the lead", 1'100'000, 1'000'000, false},
        {"a microsecond short of the lead", 1'099'999, 1'000'000, true},
        {"due before the promised wake", 900'000, 1'000'000, true},
        {"no promise: starting or resting", 5'000'000, 0, true},
    };
    for (const WakeCase& c : cases) {
        EXPECT_EQ(TickStreamWakes::mustWake(c.deadline, c.awakeBy), c.mustWake) << c.what;
    }
}

TEST(TickStreamWakesTest, SilenceFollowsTheRequestWithinItsBounds) {
    EXPECT_EQ(TickStreamWakes::silenceFor(9600, 4800, 19392), 9600u);
    // A short request still gets the silence that keeps the stream from running dry, and the
    // whole target length after uncorking is capped at what is kept.
    EXPECT_EQ(TickStreamWakes::silenceFor(96, 4800, 19392), 4800u);
    EXPECT_EQ(TickStreamWakes::silenceFor(40000, 4800, 19392), 19392u);
}

} // namespace
} // namespace skerra
