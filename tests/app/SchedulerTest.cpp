// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManualScheduler.h"
#include "skerra/app/timing/BootScheduler.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skerra {
namespace {

using namespace std::chrono_literals;

// Pins down how timers behave on two schedulers: one whose virtual clock the test moves by hand,
// and one that runs on a real clock through the Qt event loop. The manual tests advance time or
// run what is due, so they can compare exact firing times. The others schedule first, then spin an
// event loop until a condition holds, and check order and lower bounds because real timers may run
// late. Handles stay in variables for as long as their timers should live, since dropping one
// cancels its timer.
TEST(ManualScheduler, FiresDueTimersInDeadlineOrderAtTheirOwnTime) {
    ManualScheduler scheduler;
    QObject owner;
    const auto start = scheduler.now();
    std::vector<std::pair<std::string, Scheduler::Duration>> fired;
    auto record = [&](std::string name) {
        // The name is captured by value because the parameter is gone once this helper returns,
        // long before the timer fires.
        return [&, name] {
            fired.emplace_back(name, scheduler.now() - start);
        };
    };
    // Scheduled out of deadline order, so the result can't simply mirror the order of the calls.
    // Only the two timers at 200 ms rely on it: equal deadlines fire in the order they were
    // scheduled.
    TimerHandle late = scheduler.scheduleAfter(300ms, &owner, record("late"));
    TimerHandle first = scheduler.scheduleAfter(100ms, &owner, record("first"));
    TimerHandle tieA = scheduler.scheduleAfter(200ms, &owner, record("tieA"));
    TimerHandle tieB = scheduler.scheduleAfter(200ms, &owner, record("tieB"));
    TimerHandle beyond = scheduler.scheduleAfter(301ms, &owner, record("beyond"));

    // A deadline equal to the target still fires, while the one at 301 ms stays pending. Inside
    // each callback the clock reads that timer's deadline, not the 300 ms being advanced to.
    scheduler.advanceBy(300ms);

    const std::vector<std::pair<std::string, Scheduler::Duration>> expected = {
        {"first", 100ms}, {"tieA", 200ms}, {"tieB", 200ms}, {"late", 300ms}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(scheduler.now() - start, 300ms);
    EXPECT_FALSE(late.isActive());
    EXPECT_TRUE(beyond.isActive());
}

TEST(ManualScheduler, TimersScheduledByCallbacksFireWhenDueWithinTheSameAdvance) {
    ManualScheduler scheduler;
    QObject owner;
    const auto start = scheduler.now();
    std::vector<Scheduler::Duration> ticks;
    TimerHandle chain;
    // A std::function can be named inside its own body, which lets the callback schedule itself
    // again; a lambda declared with auto could not.
    std::function<void()> step = [&] {
        ticks.push_back(scheduler.now() - start);
        // Replaces the handle of the timer that is running right now.
        chain = scheduler.scheduleAt(scheduler.now() + 40ms, &owner, step);
    };
    chain = scheduler.scheduleAfter(40ms, &owner, step);

    // Covers the deadlines at 40, 80 and 120 ms, two of which do not exist yet when the advance
    // begins. The callback at 120 ms leaves the next one pending at 160 ms.
    scheduler.advanceBy(130ms);

    EXPECT_EQ(ticks, (std::vector<Scheduler::Duration>{40ms, 80ms, 120ms}));
    EXPECT_TRUE(chain.isActive());
    EXPECT_EQ(scheduler.nextDeadline(), start + 160ms);
}

TEST(ManualScheduler, CancellingIsIdempotentAndDroppingOrReplacingAHandleCancels) {
    ManualScheduler scheduler;
    QObject owner;
    // Each callback adds a different power of ten, so the total tells which ones ran: 1000 means
    // the replacement alone, once.
    int fired = 0;
    TimerHandle cancelled = scheduler.scheduleAfter(10ms, &owner, [&] { fired += 1; });
    cancelled.cancel();
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isActive());

    {
        // Leaving the block destroys the handle, and that alone must cancel the timer.
        TimerHandle dropped = scheduler.scheduleAfter(10ms, &owner, [&] { fired += 10; });
    }

    TimerHandle replaced = scheduler.scheduleAfter(10ms, &owner, [&] { fired += 100; });
    // Assigning over an active handle cancels the 10 ms timer it held and takes over the 20 ms
    // one.
    replaced = scheduler.scheduleAfter(20ms, &owner, [&] { fired += 1000; });

    scheduler.advanceBy(1s);
    EXPECT_EQ(fired, 1000);
    replaced.cancel(); // after firing: harmless
    EXPECT_EQ(scheduler.pendingCount(), 0U);
}

TEST(ManualScheduler, TimersDieWithTheirOwnerAndPastDeadlinesWaitForTheNextRun) {
    ManualScheduler scheduler;
    int fired = 0;
    TimerHandle orphan;
    {
        // The owner dies at the end of the block while the handle outside lives on, so it is the
        // owner's end, not a dropped handle, that silences the timer.
        QObject owner;
        orphan = scheduler.scheduleAfter(10ms, &owner, [&] { fired += 1; });
    }
    TimerHandle unowned = scheduler.scheduleAfter(10ms, nullptr, [&] { fired += 10; });
    TimerHandle past = scheduler.scheduleAt(scheduler.now() - 1s, nullptr, [&] { fired += 100; });
    EXPECT_EQ(fired, 0);

    // Runs what is already due without moving the clock: the past timer adds 100, and the unowned
    // one still has 10 ms to go.
    scheduler.runDue();
    EXPECT_EQ(fired, 100);
    scheduler.advanceBy(10ms);
    // A total of 110 means the unowned timer ran with no owner at all, and the orphan's 1 is
    // missing.
    EXPECT_EQ(fired, 110);
}

// Runs the Qt event loop until `done` holds or two seconds have passed.
template <typename Predicate>
void runUntil(Predicate done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    // Keeps a condition that never comes true from hanging the test. The helper returns the same
    // way in both cases, so callers must check the condition again afterwards. With the loop as
    // receiver, the shot is dropped if the loop is destroyed first.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    poll.start(1);
    loop.exec();
}

TEST(BootScheduler, FiresOnTheBootClockInOrderAndNotBeforeTheDeadline) {
    BootScheduler scheduler;
    QObject owner;
    std::vector<std::pair<int, Scheduler::TimePoint>> fired;
    const auto start = scheduler.now();
    const auto firstDeadline = start + 30ms;
    const auto secondDeadline = start + 60ms;
    // The later deadline is scheduled first, so the order of firing has to come from the
    // deadlines.
    TimerHandle second = scheduler.scheduleAt(secondDeadline, &owner,
                                              [&] { fired.emplace_back(2, scheduler.now()); });
    TimerHandle first = scheduler.scheduleAt(firstDeadline, &owner,
                                             [&] { fired.emplace_back(1, scheduler.now()); });
    TimerHandle cancelled =
        scheduler.scheduleAt(start + 10ms, &owner, [&] { fired.emplace_back(0, scheduler.now()); });
    // This timer had the earliest deadline, so if it still fired, its 0 would come first in the
    // list and fail the order check.
    cancelled.cancel();

    runUntil([&] { return fired.size() == 2; });

    ASSERT_EQ(fired.size(), 2U);
    EXPECT_EQ(fired[0].first, 1);
    EXPECT_EQ(fired[1].first, 2);
    EXPECT_GE(fired[0].second, firstDeadline);
    EXPECT_GE(fired[1].second, secondDeadline);
}

TEST(BootScheduler, APastDeadlineFiresFromTheEventLoopNotDuringScheduling) {
    BootScheduler scheduler;
    QObject owner;
    bool fired = false;
    TimerHandle handle = scheduler.scheduleAt(scheduler.now() - 1s, &owner, [&] { fired = true; });
    // The event loop has not run yet, so this catches an action called from within scheduleAt.
    EXPECT_FALSE(fired);
    runUntil([&] { return fired; });
    EXPECT_TRUE(fired);
}

// A timer scheduled, already due, from another timer's action does not fire in the same
// pass: the event loop goes round in between, so what the first action changed is painted.
TEST(BootScheduler, ATimerScheduledWhileFiringWaitsForTheNextPassOfTheEventLoop) {
    BootScheduler scheduler;
    QObject owner;
    int passes = 0;
    // The dispatcher emits awake when it comes back from waiting for events, so the count tells
    // one pass of the loop from the next.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &owner,
                     [&] { ++passes; });
    std::optional<int> firstPass;
    std::optional<int> secondPass;
    // Lives outside the first action because a handle local to it would be dropped, and its timer
    // cancelled, as soon as that action returned.
    TimerHandle second;
    TimerHandle first = scheduler.scheduleAfter(5ms, &owner, [&] {
        firstPass = passes;
        second = scheduler.scheduleAt(scheduler.now() - 1ms, &owner, [&] { secondPass = passes; });
    });
    runUntil([&] { return secondPass.has_value(); });
    // Both values must exist before they are dereferenced below; after a timeout they may be
    // empty.
    ASSERT_TRUE(firstPass && secondPass);
    EXPECT_GT(*secondPass, *firstPass);
}

TEST(BootScheduler, AnOwnerDestroyedBeforeTheDeadlineSilencesItsTimer) {
    BootScheduler scheduler;
    bool orphanFired = false;
    bool witnessFired = false;
    // Held by pointer so that the owner can be destroyed at a chosen moment while the orphan's
    // handle is still alive.
    auto owner = std::make_unique<QObject>();
    TimerHandle orphan = scheduler.scheduleAfter(5ms, owner.get(), [&] { orphanFired = true; });
    // Due 15 ms after the orphan and tied to no owner: once it has fired, the orphan's time has
    // passed too, so its silence means something without waiting out the two seconds.
    TimerHandle witness = scheduler.scheduleAfter(20ms, nullptr, [&] { witnessFired = true; });
    owner.reset();
    runUntil([&] { return witnessFired; });
    EXPECT_TRUE(witnessFired);
    EXPECT_FALSE(orphanFired);
}

} // namespace
} // namespace skerra
