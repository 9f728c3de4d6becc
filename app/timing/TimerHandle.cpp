// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/timing/TimerHandle.h"

#include "skerra/app/timing/ScheduledTimer.h"

#include <utility>

namespace skerra {

TimerHandle::TimerHandle(std::shared_ptr<ScheduledTimer> timer) noexcept
    : timer_(std::move(timer)) {}

// Cancels the timer held so far; the self-move check keeps a handle from cancelling its own timer.
TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
    if (this != &other) {
        cancel();
        timer_ = std::move(other.timer_);
    }
    return *this;
}

// A handle dropped right after TimerQueue::add() cancels its timer.
TimerHandle::~TimerHandle() {
    cancel();
}

// The queue still holds the finished timer until it reaches the front.
void TimerHandle::cancel() noexcept {
    if (timer_) {
        timer_->cancel();
        timer_.reset();
    }
}

bool TimerHandle::isActive() const noexcept {
    return timer_ && !timer_->finished;
}

} // namespace skerra
