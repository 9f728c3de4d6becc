// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

namespace skerra {

// The boot clock (CLOCK_BOOTTIME): monotonic, and it keeps counting while the machine
// sleeps, so a delay that spans a suspend is over when the machine wakes.
struct BootTime {
    using rep = std::int64_t;
    using period = std::nano;
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<BootTime>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept;
};

} // namespace skerra
