// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ManualScheduler.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/core/MemoryPreferenceStore.h"
#include "skerra/core/ReadingPace.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string_view>
#include <vector>

namespace skerra::testing {

using namespace std::chrono_literals;

// The current word changed to `index` at virtual time `at` after the harness started.
struct Step {
    Scheduler::Duration at;
    std::int64_t index;
    friend bool operator==(const Step&, const Step&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Step& step) {
        return out << "{" << std::chrono::duration<double, std::milli>(step.at).count() << " ms, "
                   << step.index << "}";
    }
};

// A reading model on virtual time that records its ticks, dismissal requests and every
// change of the current word with the virtual time at which it happened.
class ReadingModelHarness : public ::testing::Test {
protected:
    ReadingModelHarness() {
        QObject::connect(&model, &ReadingModel::wordTick,
                         [this](ReadingTick tick) { ticks.push_back(tick); });
        QObject::connect(&model, &ReadingModel::dismissRequested,
                         [this] { dismissals.push_back(scheduler.now() - start); });
        QObject::connect(&model, &ReadingModel::indexChanged, &model, [this] {
            steps.push_back({elapsed(), model.index()});
        });
    }

    Scheduler::Duration elapsed() const { return scheduler.now() - start; }

    // How long `word` stays on screen at the model's speed.
    Scheduler::Duration duration(std::u16string_view word) const {
        return std::chrono::round<Scheduler::Duration>(
            std::chrono::duration<double>(ReadingPace::duration(word, model.wordsPerMinute())));
    }

    ManualScheduler scheduler;
    MemoryPreferenceStore store;
    ReadingModel model{false, store, scheduler};
    const Scheduler::TimePoint start = scheduler.now();
    std::vector<ReadingTick> ticks;
    std::vector<Scheduler::Duration> dismissals;
    std::vector<Step> steps;
};

} // namespace skerra::testing
