// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>

namespace skerra {

class CancellationToken;

// The one source of time for everything in the libraries that waits or measures: a
// monotonic clock that keeps counting while the computer is suspended. Production code uses
// BootClock; tests use ManualClock and advance virtual time.
class Clock {
public:
    virtual ~Clock() = default;

    // Time since an arbitrary fixed origin. Never decreases.
    virtual std::chrono::nanoseconds now() const = 0;

    // Waits until `duration` has passed on this clock or `token` is cancelled. Answers true
    // when the whole duration passed, false when the wait ended by cancellation (a token
    // cancelled before the call ends it at once). A duration of zero or less returns at once.
    virtual bool sleepFor(std::chrono::nanoseconds duration, const CancellationToken& token) = 0;
};

} // namespace skerra
