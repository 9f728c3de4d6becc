// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ManualClock.h"

#include "skerra/core/CancellationToken.h"

#include <algorithm>
#include <optional>

namespace skerra {

// Keeps a time that the code here moves only through sleepFor and advance, without any real
// waiting. Both work out a target and pass it to moveTo, which runs the scheduled actions that
// fall due on the calling thread, by time and then by order of scheduling. The state is read and
// changed under mutex_, which is released while an action runs.
ManualClock::ManualClock(std::chrono::nanoseconds start)
    : now_(start) {}

std::chrono::nanoseconds ManualClock::now() const {
    const std::lock_guard lock(mutex_);
    return now_;
}

bool ManualClock::sleepFor(std::chrono::nanoseconds duration, const CancellationToken& token) {
    std::chrono::nanoseconds target;
    {
        const std::lock_guard lock(mutex_);
        // Recorded before the token is checked, so a cancelled sleep is listed too. A negative
        // duration is recorded as given but moves the target by zero.
        sleeps_.push_back(duration);
        target = now_ + std::max(duration, std::chrono::nanoseconds::zero());
    }
    if (token.isCancelled()) {
        return false;
    }
    return moveTo(target, [&token] { return token.isCancelled(); });
}

void ManualClock::advance(std::chrono::nanoseconds duration) {
    std::chrono::nanoseconds target;
    {
        const std::lock_guard lock(mutex_);
        target = now_ + std::max(duration, std::chrono::nanoseconds::zero());
    }
    moveTo(target, [] { return false; });
}

void ManualClock::schedule(std::chrono::nanoseconds at, std::function<void()> action) {
    const std::lock_guard lock(mutex_);
    scheduled_.push_back(Scheduled{at, nextOrder_++, std::move(action)});
}

std::vector<std::chrono::nanoseconds> ManualClock::sleeps() const {
    const std::lock_guard lock(mutex_);
    return sleeps_;
}

bool ManualClock::moveTo(std::chrono::nanoseconds target, const std::function<bool()>& stop) {
    for (;;) {
        std::optional<Scheduled> due;
        {
            const std::lock_guard lock(mutex_);
            const auto earliest = std::min_element(
                scheduled_.begin(), scheduled_.end(), [](const Scheduled& a, const Scheduled& b) {
                    return a.at != b.at ? a.at < b.at : a.order < b.order;
                });
            if (earliest == scheduled_.end() || earliest->at > target) {
                now_ = std::max(now_, target);
                return true;
            }
            // Taken out of the list before the lock is released, since the action may itself
            // change scheduled_.
            due = std::move(*earliest);
            scheduled_.erase(earliest);
            // An action scheduled in the past does not turn time back: with now_ at 10 and `at` at
            // 4, it stays 10.
            now_ = std::max(now_, due->at);
        }
        // The action runs without the lock so that it may read the time or schedule more.
        due->action();
        // After a stop, now_ stays at this point instead of moving on to the target.
        if (stop()) {
            return false;
        }
    }
}

} // namespace skerra
