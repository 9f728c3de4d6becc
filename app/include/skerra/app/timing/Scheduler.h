// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/timing/BootTime.h"
#include "skerra/app/timing/TimerHandle.h"

#include <functional>

class QObject;

namespace skerra {

// The one seam through which the application waits: a clock and cancellable single-shot
// timers. Production runs on the boot clock; tests advance a manual clock.
class Scheduler {
public:
    using TimePoint = BootTime::time_point;
    using Duration = BootTime::duration;

    virtual ~Scheduler() = default;

    virtual TimePoint now() const = 0;

    // Calls `action` once on this scheduler's thread when `deadline` has come, unless the
    // returned handle cancels it first or `owner` (when not null) has been destroyed. Never
    // calls it before returning, even for a deadline already past. Timers fire in deadline
    // order, equal deadlines in scheduling order. Dropping the handle cancels the timer.
    [[nodiscard]] virtual TimerHandle scheduleAt(TimePoint deadline, QObject* owner,
                                                 std::function<void()> action) = 0;

    [[nodiscard]] TimerHandle scheduleAfter(Duration delay, QObject* owner,
                                            std::function<void()> action) {
        return scheduleAt(now() + delay, owner, std::move(action));
    }
};

} // namespace skerra
