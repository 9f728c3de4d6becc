// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace skerra {

struct ScheduledTimer;

// Owns one scheduled single-shot timer. Destroying the handle or assigning another timer
// to it cancels the timer it held, so keeping one handle per kind of timer ("the playback
// step", "the dismissal") guarantees that a new timer of a kind replaces the old one.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<ScheduledTimer> timer) noexcept;
    TimerHandle(TimerHandle&& other) noexcept = default;
    TimerHandle& operator=(TimerHandle&& other) noexcept;
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle();

    // Stops the timer from firing. Idempotent; harmless after the timer fired.
    void cancel() noexcept;
    // True while the timer is scheduled: not yet fired, not cancelled.
    bool isActive() const noexcept;

private:
    std::shared_ptr<ScheduledTimer> timer_;
};

} // namespace skerra
