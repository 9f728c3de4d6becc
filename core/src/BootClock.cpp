// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/BootClock.h"

#include "skerra/core/CancellationToken.h"

#include <algorithm>
#include <ctime>

namespace skerra {

// Reads a clock that keeps counting while the system is suspended, and sleeps against a deadline
// on it. `sleepFor` waits on the token in slices of at most `sliceLimit` and reads the clock again
// after each, so time spent suspended counts towards the deadline and a cancellation ends the wait
// early.
std::chrono::nanoseconds BootClock::now() const {
    timespec ts{};
    // CLOCK_BOOTTIME exists on every kernel this runs on; the call cannot fail with a valid
    // clock id and address.
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

bool BootClock::sleepFor(std::chrono::nanoseconds duration, const CancellationToken& token) {
    if (token.isCancelled()) {
        return false;
    }
    if (duration <= std::chrono::nanoseconds::zero()) {
        return true;
    }
    const std::chrono::nanoseconds start = now();
    // Saturates the deadline, since adding a huge duration to `start` would overflow.
    const std::chrono::nanoseconds deadline = duration > std::chrono::nanoseconds::max() - start
                                                  ? std::chrono::nanoseconds::max()
                                                  : start + duration;
    for (;;) {
        const std::chrono::nanoseconds remaining = deadline - now();
        if (remaining <= std::chrono::nanoseconds::zero()) {
            // A cancellation that arrives as the time runs out still gives false.
            return !token.isCancelled();
        }
        if (token.waitFor(std::min(remaining, sliceLimit))) {
            return false;
        }
    }
}

} // namespace skerra
