// SPDX-License-Identifier: GPL-3.0-or-later
// Playback timing on the real boot clock: 2,000 words at 900 words per minute, each word
// change measured against the deadline of the timer that made it. Reports the mean and 99th
// percentile of the lateness, the first and last words' lateness, how far the deadlines
// stray from the ideal schedule (the first deadline plus the durations and sentence pauses
// of the words between): a drift would show in the last two; how many steps ran more than a
// frame late and re-based the schedule, and the shortest time a word stayed on screen.

#include "DeadlineRecorder.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/core/MemoryPreferenceStore.h"
#include "skerra/core/ReadingPace.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace skerra {
namespace {

constexpr int wordCount = 2000;
constexpr int speed = 900;

// Words of assorted lengths, with a sentence end every twelfth word.
std::u16string passage() {
    const std::u16string words[] = {u"a",     u"reader",  u"flashes", u"every",
                                    u"word",  u"at",      u"one",     u"steady",
                                    u"point", u"without", u"drift",   u"considerably"};
    std::u16string text;
    for (int i = 0; i < wordCount; ++i) {
        text += words[static_cast<std::size_t>(i % 12)];
        text += i % 12 == 11 ? u". " : u" ";
    }
    return text;
}

Scheduler::Duration seconds(double value) {
    return std::chrono::round<Scheduler::Duration>(std::chrono::duration<double>(value));
}

double milliseconds(Scheduler::Duration value) {
    return std::chrono::duration<double, std::milli>(value).count();
}

void PlaybackLateness(benchmark::State& state) {
    std::vector<double> lateness;
    double scheduleError = 0;
    int reBased = 0;
    double shortestMargin = 0;
    for (auto _ : state) {
        bench::DeadlineRecorder scheduler;
        MemoryPreferenceStore store;
        const ReadingDelays delays;
        ReadingModel model(false, store, scheduler, delays);
        model.changeSpeed(speed);
        model.load(passage(), QStringLiteral("Benchmark"), false);
        const ReadingDocument& document = model.document();
        const std::size_t count = document.tokens().size();

        // Word i > 0 appears at deadline[i]; the ideal schedule adds up the durations and
        // sentence pauses of the words before it, starting from the first deadline.
        std::vector<Scheduler::TimePoint> deadline(count);
        std::vector<Scheduler::TimePoint> seen(count);
        QEventLoop loop;
        QObject::connect(&model, &ReadingModel::indexChanged, &loop, [&] {
            const auto index = static_cast<std::size_t>(model.index());
            seen[index] = BootTime::now();
            deadline[index] = scheduler.firing;
        });
        QObject::connect(&model, &ReadingModel::isFinishedChanged, &loop, [&] {
            if (model.isFinished()) {
                loop.quit();
            }
        });
        model.play();
        loop.exec();

        lateness.clear();
        Scheduler::TimePoint ideal = deadline[1];
        for (std::size_t i = 1; i < count; ++i) {
            if (i > 1) {
                const auto previous = static_cast<std::int64_t>(i - 1);
                const Scheduler::Duration wait =
                    seconds(ReadingPace::duration(document.tokens()[i - 1].text, speed)) +
                    (document.isSentenceEnd(previous) ? delays.sentence
                                                      : Scheduler::Duration::zero());
                ideal += wait;
                // A step that ran more than a frame late restarts the schedule from then.
                if (deadline[i] != deadline[i - 1] + wait) {
                    ++reBased;
                }
                shortestMargin =
                    std::min(shortestMargin, milliseconds(seen[i] - seen[i - 1] - wait));
            }
            scheduleError = std::max(scheduleError, std::abs(milliseconds(deadline[i] - ideal)));
            lateness.push_back(milliseconds(seen[i] - deadline[i]));
        }
    }

    std::vector<double> sorted = lateness;
    std::sort(sorted.begin(), sorted.end());
    const auto percentile = [&](double p) {
        return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))];
    };
    const auto meanOf = [](auto begin, auto end) {
        return std::accumulate(begin, end, 0.0) / static_cast<double>(end - begin);
    };
    state.counters["words"] = static_cast<double>(lateness.size() + 1);
    state.counters["mean_ms"] = meanOf(lateness.begin(), lateness.end());
    state.counters["p50_ms"] = percentile(0.5);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["max_ms"] = sorted.back();
    state.counters["first_ms"] = lateness.front();
    state.counters["last_ms"] = lateness.back();
    state.counters["first100_mean_ms"] = meanOf(lateness.begin(), lateness.begin() + 100);
    state.counters["last100_mean_ms"] = meanOf(lateness.end() - 100, lateness.end());
    // Largest distance between a word's deadline and the ideal schedule: 0 without drift
    // and without re-based steps.
    state.counters["schedule_error_ms"] = scheduleError;
    state.counters["rebased_words"] = reBased;
    // The shortest time a word stayed on screen, less its own duration (and sentence pause):
    // never below one frame, -17 ms, plus the lateness of painting.
    state.counters["shortest_word_margin_ms"] = shortestMargin;
}

BENCHMARK(PlaybackLateness)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace skerra

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
