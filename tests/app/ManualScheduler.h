// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/timing/Scheduler.h"
#include "skerra/app/timing/TimerQueue.h"

#include <cstddef>
#include <optional>

namespace skerra {

// A scheduler on virtual time: nothing fires until the test advances the clock, and then
// every timer due by the target time fires in order, each seeing now() equal to its own
// deadline. Timers scheduled by those callbacks fire too when they fall due by the target.
class ManualScheduler final : public Scheduler {
public:
    // Virtual time starts at an arbitrary non-zero instant.
    explicit ManualScheduler(TimePoint start = TimePoint(std::chrono::hours(1)));

    TimePoint now() const override { return now_; }
    [[nodiscard]] TimerHandle scheduleAt(TimePoint deadline, QObject* owner,
                                         std::function<void()> action) override;

    void advanceTo(TimePoint target);
    void advanceBy(Duration delay) { advanceTo(now_ + delay); }
    // Fires the timers already due without moving the clock.
    void runDue() { advanceTo(now_); }
    // Moves the clock without firing anything, as when the event loop is blocked: the timers
    // that fell due fire late, at the next advance.
    void skipBy(Duration delay) { now_ += delay; }

    std::optional<TimePoint> nextDeadline() { return queue_.nextDeadline(); }
    std::size_t pendingCount() const { return queue_.pendingCount(); }

private:
    TimerQueue queue_;
    TimePoint now_;
};

} // namespace skerra
