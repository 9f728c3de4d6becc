// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/CancellationToken.h"

namespace skerra {

// Guards a cancelled flag with a mutex and wakes waiting threads through a condition variable when
// it is set. Nothing here clears the flag, so a cancelled token stays cancelled.
void CancellationToken::cancel() {
    {
        const std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    changed_.notify_all();
}

bool CancellationToken::isCancelled() const {
    const std::lock_guard lock(mutex_);
    return cancelled_;
}

bool CancellationToken::waitFor(std::chrono::nanoseconds timeout) const {
    std::unique_lock lock(mutex_);
    if (timeout > std::chrono::nanoseconds::zero()) {
        // The predicate returns at once if the flag is already set and ignores spurious wake-ups.
        changed_.wait_for(lock, timeout, [this] { return cancelled_; });
    }
    return cancelled_;
}

} // namespace skerra
