// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Clock.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace skerra {

// Virtual time for tests. Time moves only through advance() and sleepFor(), which moves it
// at once; actions scheduled for a point in virtual time run, in time order, when time
// reaches that point, so a test can cancel a token or change the world in the middle of a
// sleep.
class ManualClock final : public Clock {
public:
    explicit ManualClock(std::chrono::nanoseconds start = std::chrono::nanoseconds::zero());

    std::chrono::nanoseconds now() const override;

    // Moves time forward by `duration` (nothing happens for zero or less), running the
    // actions that fall due on the way. A cancelled token ends the sleep at the time of the
    // action that cancelled it; a token cancelled before the call leaves time unchanged.
    // Every call is remembered in sleeps().
    bool sleepFor(std::chrono::nanoseconds duration, const CancellationToken& token) override;

    // Moves time forward by `duration`, running the actions that fall due on the way.
    void advance(std::chrono::nanoseconds duration);

    // Runs `action` once, when virtual time reaches `at` (an action whose time has already
    // come runs at the next advance or sleep). Actions with equal times run in the order
    // they were scheduled; an action may schedule further actions.
    void schedule(std::chrono::nanoseconds at, std::function<void()> action);

    // The durations passed to sleepFor(), in call order.
    std::vector<std::chrono::nanoseconds> sleeps() const;

private:
    struct Scheduled {
        std::chrono::nanoseconds at;
        std::uint64_t order;
        std::function<void()> action;
    };

    // Moves time to `target`, stopping early (at the time of the action) when `stop`
    // answers true after an action has run. Answers whether the target was reached.
    bool moveTo(std::chrono::nanoseconds target, const std::function<bool()>& stop);

    mutable std::mutex mutex_;
    std::chrono::nanoseconds now_;
    std::uint64_t nextOrder_ = 0;
    std::vector<Scheduled> scheduled_;
    std::vector<std::chrono::nanoseconds> sleeps_;
};

} // namespace skerra
