// SPDX-License-Identifier: GPL-3.0-or-later
#include "ManualScheduler.h"

#include <algorithm>
#include <utility>

namespace skerra {

ManualScheduler::ManualScheduler(TimePoint start)
    : now_(start) {}

TimerHandle ManualScheduler::scheduleAt(TimePoint deadline, QObject* owner,
                                        std::function<void()> action) {
    return queue_.add(deadline, owner, std::move(action));
}

void ManualScheduler::advanceTo(TimePoint target) {
    // A target in the past counts as now, so the clock never runs backwards.
    target = std::max(target, now_);
    while (auto timer = queue_.takeDue(target)) {
        // After skipBy() a deadline can lie behind the clock; such a timer fires late, at the
        // current time.
        now_ = std::max(now_, timer->deadline);
        timer->fire();
    }
    now_ = target;
}

} // namespace skerra
