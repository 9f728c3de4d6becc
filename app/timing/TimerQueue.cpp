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
    timer->owned = owner != nullptr;
    timer->action = std::move(action);
    timers_.insert(timer);
    return TimerHandle(std::move(timer));
}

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

std::shared_ptr<ScheduledTimer> TimerQueue::takeDue(BootTime::time_point time) {
    dropFinishedFront();
    if (timers_.empty() || (*timers_.begin())->deadline > time) {
        return nullptr;
    }
    auto node = timers_.extract(timers_.begin());
    return std::move(node.value());
}

std::size_t TimerQueue::pendingCount() const {
    return static_cast<std::size_t>(std::count_if(
        timers_.begin(), timers_.end(), [](const auto& timer) { return !timer->finished; }));
}

} // namespace skerra
