// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/timing/BootTime.h"

#include <ctime>

namespace skerra {

// BootScheduler's timer runs on this same clock, so deadlines and now() compare directly, even
// after a suspend.
BootTime::time_point BootTime::now() noexcept {
    timespec clockValue{};
    clock_gettime(CLOCK_BOOTTIME, &clockValue);
    return time_point(std::chrono::seconds(clockValue.tv_sec) +
                      std::chrono::nanoseconds(clockValue.tv_nsec));
}

} // namespace skerra
