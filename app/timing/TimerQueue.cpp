// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/timing/TimerQueue.h"

#include <algorithm>
#include <utility>

namespace skerra {

TimerHandle TimerQueue::add(BootTime::time_point deadline, QObject* owner,
                            std::function<void()> action) {
    auto timer = std::make_shared<ScheduledTimer>();
    timer->deadline = deadline;
    timer->sequence = nextSequence_++;
    timer->owner = owner;
    // Remembered apart from owner: fire() skips the action when an owned timer's owner has gone,
    // but runs it when there never was one.
    timer->owned = owner != nullptr;
    timer->action = std::move(action);
    timers_.insert(timer);
    return TimerHandle(std::move(timer));
}

// Cancelled timers stay in the set until they come to the front, where this removes them; later
// ones are skipped by takeDue().
void TimerQueue::dropFinishedFront() {
    while (!timers_.empty() && (*timers_.begin())->finished) {
        timers_.erase(timers_.begin());
    }
}

std::optional<BootTime::time_point> TimerQueue::nextDeadline() {
    dropFinishedFront();
    if (timers_.empty()) {
        return std::nullopt;
    }
    return (*timers_.begin())->deadline;
}

std::shared_ptr<ScheduledTimer> TimerQueue::takeDue(BootTime::time_point time,
                                                    std::uint64_t addedBefore) {
    dropFinishedFront();
    // Relies on deadline order: the first timer past time ends the search. With addedBefore 5,
    // sequence 4 may be taken while 5 stays.
    for (auto it = timers_.begin(); it != timers_.end() && (*it)->deadline <= time; ++it) {
        if (!(*it)->finished && (*it)->sequence < addedBefore) {
            // Set elements are const, so the node is taken out to move the pointer from it.
            auto node = timers_.extract(it);
            return std::move(node.value());
        }
    }
    return nullptr;
}

std::size_t TimerQueue::pendingCount() const {
    return static_cast<std::size_t>(std::count_if(
        timers_.begin(), timers_.end(), [](const auto& timer) { return !timer->finished; }));
}

} // namespace skerra
