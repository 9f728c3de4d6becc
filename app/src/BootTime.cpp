/*
 * Reads the Linux clock that keeps counting during suspend and returns it as a time_point.
 */
#include "skerra/app/BootTime.h"

#include <ctime>

namespace skerra {

BootTime::time_point BootTime::now() noexcept {
    timespec spec{};
    clock_gettime(CLOCK_BOOTTIME, &spec);
    return time_point(std::chrono::seconds(spec.tv_sec) + std::chrono::nanoseconds(spec.tv_nsec));
}

} // namespace skerra
