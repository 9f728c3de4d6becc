// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Clock.h"

namespace skerra {

// CLOCK_BOOTTIME: monotonic, and counting the time the computer spends suspended.
class BootClock final : public Clock {
public:
    std::chrono::nanoseconds now() const override;

    // Waits on the token in slices of at most `sliceLimit` and re-reads CLOCK_BOOTTIME
    // after each, because the waiting itself runs on a clock that stops during suspend: a
    // sleep spanning a suspend ends at most one slice after its deadline on this clock.
    bool sleepFor(std::chrono::nanoseconds duration, const CancellationToken& token) override;

    static constexpr std::chrono::nanoseconds sliceLimit = std::chrono::milliseconds(250);
};

} // namespace skerra
