// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/timing/ScheduledTimer.h"

#include <utility>

namespace skerra {

void ScheduledTimer::fire() {
    if (finished) {
        return;
    }
    finished = true;
    std::function<void()> run = std::move(action);
    action = nullptr;
    if (owned && owner.isNull()) {
        return;
    }
    if (run) {
        run();
    }
}

void ScheduledTimer::cancel() {
    finished = true;
    action = nullptr; // releases whatever the action captured right away
}

} // namespace skerra
