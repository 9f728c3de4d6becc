// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/BootClock.h"
#include "skerra/core/CancellationToken.h"
#include "skerra/core/ManualClock.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace skerra {
namespace {

using namespace std::chrono_literals;

TEST(ManualClock, ScheduledActionsRunInTimeOrderAsTimeAdvances) {
    ManualClock clock(1s);
    std::string log;
    // The nested action is due at 10 ms, the moment already being run, so "A" goes before anything
    // at 30 ms. "b" and "c" share a due time and keep the order in which they were scheduled.
    // "late" is due at 2 s, past the 1.03 s reached.
    clock.schedule(1s + 30ms, [&] { log += "b"; });
    clock.schedule(1s + 10ms, [&] {
        log += "a";
        // An action may schedule another one that is already due.
        clock.schedule(1s + 10ms, [&] { log += "A"; });
    });
    clock.schedule(1s + 30ms, [&] { log += "c"; });
    clock.schedule(2s, [&] { log += "late"; });
    clock.advance(30ms);
    EXPECT_EQ(log, "aAbc");
    EXPECT_EQ(clock.now(), 1s + 30ms);
    // A negative advance leaves the time where it was.
    clock.advance(-5s);
    EXPECT_EQ(clock.now(), 1s + 30ms);
}

TEST(ManualClock, SleepStopsWhereAnActionCancels) {
    ManualClock clock;
    CancellationToken token;
    EXPECT_TRUE(clock.sleepFor(100ms, token));
    EXPECT_EQ(clock.now(), 100ms);
    clock.schedule(150ms, [&] { token.cancel(); });
    // Uninterrupted, this sleep would end at 1.1 s. The action due at 150 ms cancels the token on
    // the way, so time stops there.
    EXPECT_FALSE(clock.sleepFor(1s, token));
    EXPECT_EQ(clock.now(), 150ms);
    // Already cancelled: no time passes.
    EXPECT_FALSE(clock.sleepFor(1s, token));
    EXPECT_EQ(clock.now(), 150ms);
    // The list holds the durations asked for, not the time slept: the second sleep lasted 50 ms
    // and the third none, yet both count as 1s.
    EXPECT_EQ(clock.sleeps(), (std::vector<std::chrono::nanoseconds>{100ms, 1s, 1s}));
}

TEST(BootClock, SleepsOnTheBootClockAndWakesOnCancellation) {
    BootClock clock;
    CancellationToken token;
    const auto before = clock.now();
    EXPECT_TRUE(clock.sleepFor(15ms, token));
    EXPECT_GE(clock.now() - before, 15ms);
    EXPECT_TRUE(clock.sleepFor(-1s, token));

    std::thread canceller([&token] {
        std::this_thread::sleep_for(20ms);
        token.cancel();
    });
    // The hour is only an upper bound; cancellation from the other thread has to end the wait.
    EXPECT_FALSE(clock.sleepFor(std::chrono::hours(1), token));
    canceller.join();
    EXPECT_TRUE(token.isCancelled());
    // Cancellation outranks the duration: even a zero sleep reports false.
    EXPECT_FALSE(clock.sleepFor(0ns, token));
}

} // namespace
} // namespace skerra
