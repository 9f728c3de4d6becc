// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/timing/FileDescriptor.h"
#include "skerra/app/timing/Scheduler.h"
#include "skerra/app/timing/TimerQueue.h"

#include <memory>
#include <optional>

class QSocketNotifier;

namespace skerra {

// The production scheduler: timers on the boot clock, through one timerfd armed with the
// absolute deadline of the earliest pending timer and watched by the thread's Qt event
// loop. Must be created and used on a thread that runs a Qt event loop. A timer scheduled
// from another timer's action fires after the event loop has run again, even when due.
class BootScheduler final : public Scheduler {
public:
    // Throws std::system_error when the kernel refuses a timer descriptor.
    BootScheduler();
    ~BootScheduler() override;
    BootScheduler(const BootScheduler&) = delete;
    BootScheduler& operator=(const BootScheduler&) = delete;

    TimePoint now() const override { return BootTime::now(); }
    [[nodiscard]] TimerHandle scheduleAt(TimePoint deadline, QObject* owner,
                                         std::function<void()> action) override;

private:
    void fireDue();
    void arm();

    TimerQueue queue_;
    FileDescriptor timer_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::optional<TimePoint> armed_;
};

} // namespace skerra
