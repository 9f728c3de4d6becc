// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/timing/BootTime.h"

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>

namespace skerra {

// One single-shot timer as a scheduler keeps it. Shared between the scheduler's queue and
// the TimerHandle that controls it, so either side may let go first.
struct ScheduledTimer {
    BootTime::time_point deadline;
    std::uint64_t sequence = 0; // scheduling order: breaks ties between equal deadlines
    QPointer<QObject> owner;
    bool owned = false;
    std::function<void()> action;
    bool finished = false; // fired or cancelled

    // Runs the action unless the timer is finished or its owner is gone; marks it finished.
    // The action is moved out first, so it may replace or cancel its own handle safely.
    void fire();
    void cancel();
};

} // namespace skerra
