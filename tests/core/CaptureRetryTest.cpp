// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/CaptureRetry.h"

#include "skerra/core/BootClock.h"
#include "skerra/core/ManualClock.h"

#include <array>
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace skerra {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// Runs CaptureRetry::run against scripted operations to pin down when it tries again, pauses or
// gives up. Each run gets a list of pauses, a total budget, a predicate for errors, the operation,
// a clock and a cancellation token; the operation is told how much time is left. Nearly all tests
// use a ManualClock, so durations are virtual and can be compared exactly. The last one uses a
// BootClock and a second thread to interrupt a real pause.
enum class TestError { retryable, fatal };
using Outcome = CaptureRetryOutcome<std::string, TestError>;

bool retryable(TestError e) {
    return e == TestError::retryable;
}

// Three pauses allow at most four attempts. They sum to 870 ms, well within the 3 s budget most
// tests use.
constexpr std::array<nanoseconds, 3> pointerDelays{120ms, 250ms, 500ms};

// An operation that records the budgets it is handed and answers from a script (the last
// entry repeats), optionally taking virtual time before answering.
struct ScriptedOperation {
    ScriptedOperation(ManualClock& c, std::vector<Outcome> s, nanoseconds d = 0ns)
        : clock(c)
        , script(std::move(s))
        , duration(d) {}

    // Held by reference and meant to be the clock given to run(), so that time spent in an attempt
    // counts against the budget.
    ManualClock& clock;
    // Must hold at least one outcome, since the call operator reads an entry every time.
    std::vector<Outcome> script;
    nanoseconds duration;
    // Has one entry per call, so its size is also the number of attempts.
    std::vector<nanoseconds> budgets;

    Outcome operator()(nanoseconds remaining) {
        // Recording comes first, so the size used for the index below already counts this call and
        // is at least 1.
        budgets.push_back(remaining);
        clock.advance(duration);
        // With a script of three entries the second call reads index 1, and the fifth reads min(5,
        // 3) - 1 = 2, the last entry again.
        return script[std::min(budgets.size(), script.size()) - 1];
    }
};

TEST(CaptureRetry, NoBudgetTimesOutWithoutCallingTheOperation) {
    for (const nanoseconds budget : std::array<nanoseconds, 3>{0ns, -1ns, -3s}) {
        ManualClock clock;
        CancellationToken token;
        // The operation would succeed if called, so a timeout shows that the budget is checked
        // first. It is passed with std::ref so that the calls are recorded in this object and not
        // in a copy.
        ScriptedOperation op{clock, {Outcome::success("x")}};
        const Outcome result =
            CaptureRetry::run(pointerDelays, budget, retryable, std::ref(op), clock, token);
        EXPECT_TRUE(result.isTimedOut()) << budget.count();
        EXPECT_TRUE(op.budgets.empty());
    }
}

TEST(CaptureRetry, EmptyDelaysGiveExactlyOneAttempt) {
    ManualClock clock;
    CancellationToken token;
    ScriptedOperation op{clock, {Outcome::failure(TestError::retryable)}};
    const Outcome result = CaptureRetry::run(std::span<const nanoseconds>{}, 3s, retryable,
                                             std::ref(op), clock, token);
    // Running out of pauses returns the attempt's own error, not a timeout.
    EXPECT_EQ(result, Outcome::failure(TestError::retryable));
    EXPECT_EQ(op.budgets.size(), 1u);
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST(CaptureRetry, ThreeDelaysAllowFourAttemptsEachGivenTheTimeLeft) {
    // The clock starts at 5 s, beyond the 3 s budget, so the deadline has to be counted from the
    // start of the run and not from the clock's zero.
    ManualClock clock(5s);
    CancellationToken token;
    ScriptedOperation op{clock, {Outcome::failure(TestError::retryable)}};
    const Outcome result =
        CaptureRetry::run(pointerDelays, 3s, retryable, std::ref(op), clock, token);
    EXPECT_EQ(result, Outcome::failure(TestError::retryable));
    // Attempts take no time here, so only the pauses reduce the budget: 3000 - 120 = 2880, - 250 =
    // 2630, - 500 = 2130 ms.
    EXPECT_EQ(op.budgets, (std::vector<nanoseconds>{3s, 2880ms, 2630ms, 2130ms}));
    EXPECT_EQ(clock.sleeps(), (std::vector<nanoseconds>{120ms, 250ms, 500ms}));
    EXPECT_EQ(clock.now(), 5s + 870ms);
}

TEST(CaptureRetry, TheLastAttemptsErrorIsTheResult) {
    ManualClock clock;
    CancellationToken token;
    ScriptedOperation op{clock,
                         {Outcome::failure(TestError::retryable),
                          Outcome::failure(TestError::retryable), Outcome::success("third")}};
    EXPECT_EQ(CaptureRetry::run(pointerDelays, 3s, retryable, std::ref(op), clock, token),
              Outcome::success("third"));
    EXPECT_EQ(op.budgets.size(), 3u);

    // The error of the final attempt, not of the first one, comes back.
    ManualClock clock2;
    ScriptedOperation op2{
        clock2, {Outcome::failure(TestError::retryable), Outcome::failure(TestError::fatal)}};
    EXPECT_EQ(CaptureRetry::run(pointerDelays, 3s, retryable, std::ref(op2), clock2, token),
              Outcome::failure(TestError::fatal));
    // Only the pause between the two attempts was taken; the fatal error ended the run with two
    // delays unused.
    EXPECT_EQ(clock2.sleeps(), (std::vector<nanoseconds>{120ms}));
}

TEST(CaptureRetry, NonRetryableErrorReturnsAtOnceWithoutPause) {
    ManualClock clock;
    CancellationToken token;
    ScriptedOperation op{clock, {Outcome::failure(TestError::fatal)}};
    EXPECT_EQ(CaptureRetry::run(pointerDelays, 3s, retryable, std::ref(op), clock, token),
              Outcome::failure(TestError::fatal));
    EXPECT_EQ(op.budgets.size(), 1u);
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST(CaptureRetry, PauseMustEndStrictlyBeforeTheDeadline) {
    struct Case {
        nanoseconds attemptDuration;
        std::size_t expectedAttempts;
    };
    // Budget 1 s, first pause 120 ms: an attempt taking 880 ms leaves a pause that would end
    // exactly on the deadline, so its failure is final; 1 ns less leaves room for a retry.
    const Case cases[] = {
        {880ms, 1},
        {880ms - 1ns, 2},
        {999ms, 1},
    };
    // In the second case the first pause ends at 1 s - 1 ns, so another attempt starts with 1 ns
    // left. That attempt takes 880 ms and overruns the deadline, yet the result is still its error
    // and not a timeout.
    for (const Case& c : cases) {
        ManualClock clock;
        CancellationToken token;
        ScriptedOperation op{clock, {Outcome::failure(TestError::retryable)}, c.attemptDuration};
        const Outcome result =
            CaptureRetry::run(pointerDelays, 1s, retryable, std::ref(op), clock, token);
        EXPECT_EQ(result, Outcome::failure(TestError::retryable)) << c.attemptDuration.count();
        EXPECT_EQ(op.budgets.size(), c.expectedAttempts) << c.attemptDuration.count();
    }
}

TEST(CaptureRetry, BudgetSpentAfterAnOverlongPauseTimesOut) {
    // A pause that overshoots (the computer slept through it) leaves no budget at the top
    // of the loop: the result is timedOut, not the earlier error.
    ManualClock clock;
    CancellationToken token;
    ScriptedOperation op{clock, {Outcome::failure(TestError::retryable)}};
    // Fires 100 ms into the 120 ms pause and jumps the clock 5 s ahead, past the 3 s deadline.
    clock.schedule(100ms, [&clock] { clock.advance(5s); });
    EXPECT_TRUE(
        CaptureRetry::run(pointerDelays, 3s, retryable, std::ref(op), clock, token).isTimedOut());
    EXPECT_EQ(op.budgets.size(), 1u);
}

TEST(CaptureRetry, CancellationDuringAPauseStopsTheLoop) {
    ManualClock clock;
    CancellationToken token;
    ScriptedOperation op{clock, {Outcome::failure(TestError::retryable)}};
    clock.schedule(200ms, [&token] { token.cancel(); });
    EXPECT_TRUE(
        CaptureRetry::run(pointerDelays, 3s, retryable, std::ref(op), clock, token).isCancelled());
    // First attempt at 0, pause to 120 ms, second attempt, cancelled 80 ms into the second
    // pause; no third attempt.
    EXPECT_EQ(op.budgets.size(), 2u);
    // The pause ends at the moment of cancellation; left alone it would have lasted until 370 ms.
    EXPECT_EQ(clock.now(), 200ms);
}

TEST(CaptureRetry, CancellationBeforeAndAfterAnAttempt) {
    {
        ManualClock clock;
        CancellationToken token;
        token.cancel();
        ScriptedOperation op{clock, {Outcome::success("x")}};
        EXPECT_TRUE(CaptureRetry::run(pointerDelays, 3s, retryable, std::ref(op), clock, token)
                        .isCancelled());
        // A token cancelled beforehand wins over a ready success, because the operation is not
        // called at all.
        EXPECT_TRUE(op.budgets.empty());
    }
    {
        // A value that arrives after cancellation is dropped.
        ManualClock clock;
        CancellationToken token;
        const auto op = [&token](nanoseconds) {
            token.cancel();
            return Outcome::success("late");
        };
        EXPECT_TRUE(
            CaptureRetry::run(pointerDelays, 3s, retryable, op, clock, token).isCancelled());
    }
    {
        // A retryable error after cancellation: the pause sees the cancellation at once.
        ManualClock clock;
        CancellationToken token;
        int calls = 0;
        const auto op = [&](nanoseconds) {
            ++calls;
            token.cancel();
            return Outcome::failure(TestError::retryable);
        };
        EXPECT_TRUE(
            CaptureRetry::run(pointerDelays, 3s, retryable, op, clock, token).isCancelled());
        EXPECT_EQ(calls, 1);
        // The clock has not moved, so no part of the 120 ms pause was spent.
        EXPECT_EQ(clock.now(), 0ns);
    }
}

TEST(CaptureRetry, CancellationAndTimeoutReportedByAnAttemptAreNeverRetried) {
    for (const Outcome& reported : {Outcome::cancelled(), Outcome::timedOut()}) {
        ManualClock clock;
        CancellationToken token;
        ScriptedOperation op{clock, {reported}};
        // The predicate accepts every error, so a single attempt proves that these two outcomes
        // end the run whatever it would say.
        const auto retryEverything = [](TestError) {
            return true;
        };
        EXPECT_EQ(CaptureRetry::run(pointerDelays, 3s, retryEverything, std::ref(op), clock, token),
                  reported);
        EXPECT_EQ(op.budgets.size(), 1u);
    }
}

TEST(CaptureRetry, ValueAndErrorMayShareAType) {
    using Same = CaptureRetryOutcome<int, int>;
    ManualClock clock;
    CancellationToken token;
    int calls = 0;
    const auto op = [&calls](nanoseconds) {
        ++calls;
        // Calls 1 and 2 fail with their own number and call 3 succeeds with 3, so the value also
        // shows which attempt produced it.
        return calls < 3 ? Same::failure(calls) : Same::success(calls);
    };
    const Same result = CaptureRetry::run(
        pointerDelays, 3s, [](int) { return true; }, op, clock, token);
    ASSERT_TRUE(result.hasValue());
    EXPECT_EQ(result.value(), 3);
    // Equal payloads are not enough for equality; success and failure must stay distinct even when
    // both hold an int.
    EXPECT_NE(Same::success(1), Same::failure(1));
}

TEST(CaptureRetry, CancellationFromAnotherThreadEndsARealPause) {
    BootClock clock;
    CancellationToken token;
    std::atomic<int> calls = 0;
    std::promise<void> firstAttempt;
    const auto op = [&calls, &firstAttempt](nanoseconds) {
        // A promise can be set only once and a second set_value would throw, so later calls skip
        // it.
        if (++calls == 1) {
            firstAttempt.set_value();
        }
        return Outcome::failure(TestError::retryable);
    };
    // The pause of one hour fits in the budget of two, so run() accepts it, and only cancellation
    // can end the test promptly.
    const std::array<nanoseconds, 1> longPause{std::chrono::hours(1)};
    // Cancels once the first attempt has run, so a slow start on a loaded machine cannot
    // cancel before it.
    std::thread canceller([&token, attempted = firstAttempt.get_future()]() mutable {
        attempted.wait();
        // Gives the other thread time to enter the pause. If it is slower than that, the pause
        // still sees the cancellation at once, so the result is the same.
        std::this_thread::sleep_for(20ms);
        token.cancel();
    });
    const Outcome result =
        CaptureRetry::run(longPause, std::chrono::hours(2), retryable, op, clock, token);
    // The thread refers to the local token and must finish before that goes away; destroying a
    // thread that is still joinable would terminate the program.
    canceller.join();
    EXPECT_TRUE(result.isCancelled());
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace skerra
