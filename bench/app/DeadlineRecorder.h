// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/timing/BootScheduler.h"

#include <functional>

namespace skerra::bench {

// Passes every timer on to the boot scheduler and remembers the deadline of the timer that
// is firing, so that a word change can be compared with the deadline that caused it.
class DeadlineRecorder final : public Scheduler {
public:
    TimePoint now() const override { return scheduler_.now(); }
    TimerHandle scheduleAt(TimePoint deadline, QObject* owner,
                           std::function<void()> action) override {
        return scheduler_.scheduleAt(deadline, owner, [this, deadline, run = std::move(action)] {
            firing = deadline;
            if (onFiring) {
                onFiring(true);
            }
            run();
            if (onFiring) {
                onFiring(false);
            }
        });
    }

    TimePoint firing;
    // Told when a timer's action starts (true) and ends (false).
    std::function<void(bool)> onFiring;

private:
    BootScheduler scheduler_;
};

} // namespace skerra::bench
