// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/timing/BootTime.h"
#include "skerra/app/timing/ScheduledTimer.h"
#include "skerra/app/timing/TimerHandle.h"

#include <QObject>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>

namespace skerra {

// The pending timers of a scheduler in firing order: by deadline, then by scheduling order.
// Cancelled timers are dropped lazily when they reach the front.
class TimerQueue {
public:
    TimerHandle add(BootTime::time_point deadline, QObject* owner, std::function<void()> action);

    // The deadline of the earliest live timer.
    std::optional<BootTime::time_point> nextDeadline();
    // Removes and returns the earliest live timer due at or before `time`, or nothing. With
    // `addedBefore` (a value of `nextSequence()`), timers added since then are passed over.
    std::shared_ptr<ScheduledTimer>
    takeDue(BootTime::time_point time,
            std::uint64_t addedBefore = std::numeric_limits<std::uint64_t>::max());
    // Marks the timers added from now on, for `takeDue`.
    std::uint64_t nextSequence() const { return nextSequence_; }
    // Number of live timers.
    std::size_t pendingCount() const;

private:
    struct Earlier {
        bool operator()(const std::shared_ptr<ScheduledTimer>& a,
                        const std::shared_ptr<ScheduledTimer>& b) const {
            if (a->deadline != b->deadline) {
                return a->deadline < b->deadline;
            }
            return a->sequence < b->sequence;
        }
    };

    void dropFinishedFront();

    std::set<std::shared_ptr<ScheduledTimer>, Earlier> timers_;
    std::uint64_t nextSequence_ = 0;
};

} // namespace skerra
