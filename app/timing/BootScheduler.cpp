// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/timing/BootScheduler.h"

#include <QSocketNotifier>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <sys/timerfd.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace skerra {

namespace {

timespec toTimespec(BootTime::time_point time) {
    using namespace std::chrono;
    // A zero it_value would disarm the timer: the earliest instant is one nanosecond.
    const nanoseconds since = std::max(time.time_since_epoch(), nanoseconds(1));
    const seconds whole = duration_cast<seconds>(since);
    timespec timerValue{};
    timerValue.tv_sec = static_cast<time_t>(whole.count());
    timerValue.tv_nsec = static_cast<long>((since - whole).count());
    return timerValue;
}

} // namespace

BootScheduler::BootScheduler()
    : timer_(timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC)) {
    if (!timer_.isValid()) {
        throw std::system_error(errno, std::generic_category(), "timerfd_create(CLOCK_BOOTTIME)");
    }
    notifier_ = std::make_unique<QSocketNotifier>(timer_.get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { fireDue(); });
}

BootScheduler::~BootScheduler() = default;

TimerHandle BootScheduler::scheduleAt(TimePoint deadline, QObject* owner,
                                      std::function<void()> action) {
    TimerHandle handle = queue_.add(deadline, owner, std::move(action));
    if (!armed_ || deadline < *armed_) {
        arm();
    }
    return handle;
}

void BootScheduler::fireDue() {
    std::uint64_t expirations = 0;
    // Drains the descriptor; EAGAIN only means it was re-armed since it became readable.
    [[maybe_unused]] const ssize_t got = ::read(timer_.get(), &expirations, sizeof expirations);
    armed_.reset();
    // A pass fires what was due when it began. Timers scheduled by its callbacks wait for the
    // next pass, even when already due, so the event loop runs (and paints) in between.
    const TimePoint passTime = now();
    const std::uint64_t addedBefore = queue_.nextSequence();
    while (auto timer = queue_.takeDue(passTime, addedBefore)) {
        timer->fire();
    }
    arm();
}

void BootScheduler::arm() {
    const std::optional<TimePoint> next = queue_.nextDeadline();
    itimerspec timerValue{};
    if (next) {
        timerValue.it_value = toTimespec(*next);
    }
    // With nothing pending the all-zero value disarms the descriptor.
    timerfd_settime(timer_.get(), TFD_TIMER_ABSTIME, &timerValue, nullptr);
    armed_ = next;
}

} // namespace skerra
