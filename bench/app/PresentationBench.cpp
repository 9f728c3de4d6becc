// SPDX-License-Identifier: GPL-3.0-or-later
// What a reader sees and hears, measured on a desktop with a null sound sink
// (bench/app/presentation.sh makes one):
//
// TickDelay: three readings of 400 words at 900 words per minute with word ticks, each paused
// halfway for 1.5 s (the output rests) and then resumed; the first on an output made just
// before it, the others on the same output after the reader was hidden for 1.5 s. The null
// sink's monitor is recorded, every click found in it is matched to the word change that
// asked for it: delay from the word change to the click's first sample (p50, p95, max),
// ticks lost (no click within 60 ms), stray clicks, and the delays of the three kinds of
// first tick: of a fresh output, after a resumed pause, after the reader was shown again.
// The application asks for each click the playback timer brings at that word's deadline,
// ahead of it, so a click may come before a word change that is late: deadline_*_ms measure
// from the deadline instead (min, p50, p95, max; a tick not brought by the timer counts from
// its word change), and a click is matched from 10 ms before the earlier of the two.
//
// WordOnScreen: 2,000 words at 300 and at 900 words per minute in the real reader panel
// (ticks on), watched through the X Damage extension. Each repaint of the word's rectangle
// whose pixels differ from the previous one (the first: from what the rectangle showed before
// playing started) is a word reaching the screen: delay from the word's deadline to it (p50,
// p99, max); a word with no such repaint before the next deadline is skipped, one with more
// than one is doubled. change_p99_ms and change_max_ms: from the deadline to the word change
// on the main thread, the part of a repaint's delay that comes before painting;
// tick_call_max_ms is the longest a click's hand-over to the sound
// output held the main thread. Lost ticks, and words skipped, doubled or later than a frame,
// are listed on standard error.

#include "DeadlineRecorder.h"
#include "MonitorRecorder.h"
#include "RepaintWatcher.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/app/reader/ReaderPanel.h"
#include "skerra/app/reader/ReaderView.h"
#include "skerra/app/reader/WordCanvas.h"
#include "skerra/app/sound/WordTickSound.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace skerra::bench {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Words of assorted lengths, with a sentence end every twelfth word.
std::u16string passage(int wordCount) {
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

double milliseconds(Steady::duration value) {
    return std::chrono::duration<double, std::milli>(value).count();
}

// The value below which `p` of the sorted values lie.
double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) {
        return nan;
    }
    return sorted[static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1))];
}

void runFor(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the model finishes its passage.
void runUntilFinished(ReadingModel& model) {
    QEventLoop loop;
    const auto connection = QObject::connect(&model, &ReadingModel::isFinishedChanged, &loop, [&] {
        if (model.isFinished()) {
            loop.quit();
        }
    });
    loop.exec();
    QObject::disconnect(connection);
}

// The boot clock's times on the steady clock (they differ by the time spent suspended).
Steady::time_point steadyOf(Scheduler::TimePoint boot) {
    const auto offset = BootTime::now().time_since_epoch() - Steady::now().time_since_epoch();
    return Steady::time_point(
        std::chrono::duration_cast<Steady::duration>(boot.time_since_epoch() - offset));
}

// Where each click starts in a recording: the first sample above `threshold` after at least
// 20 ms below it.
std::vector<std::size_t> onsets(const std::vector<float>& samples, float threshold) {
    std::vector<std::size_t> found;
    const std::size_t gap = MonitorRecorder::sampleRate / 50;
    std::size_t last = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < threshold) {
            continue;
        }
        if (found.empty() || i - last > gap) {
            found.push_back(i);
        }
        last = i;
    }
    return found;
}

enum class TickKind { word, freshOutput, resumed, shownAgain };

const char* kindName(TickKind kind) {
    switch (kind) {
    case TickKind::word:
        return "word";
    case TickKind::freshOutput:
        return "first of a fresh output";
    case TickKind::resumed:
        return "first after a pause";
    case TickKind::shownAgain:
        return "first after showing again";
    }
    return "";
}

struct Tick {
    Steady::time_point time;
    // The word's deadline on the playback timer (for a tick at the start of playing or after
    // a pause, the moment it was asked for).
    Steady::time_point deadline;
    TickKind kind;
};

void TickDelay(benchmark::State& state) {
    const QString sink = qEnvironmentVariable("SKERRA_NULL_SINK");
    if (sink.isEmpty()) {
        state.SkipWithError("SKERRA_NULL_SINK is not set: run bench/app/presentation.sh");
        return;
    }
    constexpr int readings = 3;
    constexpr int wordsPerReading = 400;
    std::vector<Tick> ticks;
    std::vector<std::size_t> found;
    MonitorRecorder recorder;
    for (auto _ : state) {
        if (!recorder.start(sink.toStdString() + ".monitor")) {
            state.SkipWithError(("the monitor cannot be recorded: " + recorder.error()).c_str());
            return;
        }
        // A monitor recording delivers nothing dependable in its first second or so.
        runFor(3s);
        DeadlineRecorder scheduler;
        MemoryPreferenceStore store;
        ReadingModel model(false, store, scheduler, ReadingDelays{});
        model.changeSpeed(900);
        WordTickSound sound;
        TickKind next = TickKind::freshOutput;
        // As the application does: a word the timer shows on time had its click asked for
        // ahead, at its deadline.
        bool timed = false;
        QObject::connect(&model, &ReadingModel::wordTick, &model,
                         [&](ReadingTick tick, bool announced) {
                             const Steady::time_point now = Steady::now();
                             ticks.push_back({now, timed ? steadyOf(scheduler.firing) : now,
                                              std::exchange(next, TickKind::word)});
                             if (!announced) {
                                 sound.play(tick);
                             }
                         });
        QObject::connect(&model, &ReadingModel::wordTickDue, &sound, &WordTickSound::playAt);
        QObject::connect(&model, &ReadingModel::wordTickWithdrawn, &sound,
                         &WordTickSound::withdraw);
        scheduler.onFiring = [&](bool firing) {
            timed = firing;
        };
        QObject::connect(&model, &ReadingModel::indexChanged, &model, [&] {
            if (model.index() == wordsPerReading / 2 && model.isPlaying()) {
                model.pause();
                QTimer::singleShot(1500ms, &model, [&] {
                    next = TickKind::resumed;
                    model.play();
                });
            }
        });
        for (int reading = 0; reading < readings; ++reading) {
            // The application prepares the output when a capture starts and shows the
            // passage when it arrives, which sounds its first word.
            sound.prepare();
            model.load(passage(wordsPerReading), QStringLiteral("Benchmark"), false);
            model.setPresented(true);
            runFor(100ms);
            model.play();
            runUntilFinished(model);
            model.setPresented(false);
            sound.pause();
            runFor(1500ms);
            next = TickKind::shownAgain;
        }
        runFor(300ms);
        recorder.stop();
        found = onsets(recorder.samples(), 0.002F);
    }

    // Each tick takes the first click that starts from 10 ms before it (before its deadline,
    // or its word change when that came earlier) to 60 ms after it.
    std::vector<double> delays;
    std::vector<double> fromDeadline;
    std::vector<double> firsts[4];
    int lost = 0;
    int stray = 0;
    std::size_t j = 0;
    for (const Tick& tick : ticks) {
        const Steady::time_point from = std::min(tick.time, tick.deadline);
        while (j < found.size() && recorder.timeOf(found[j]) < from - 10ms) {
            ++stray;
            ++j;
        }
        if (j < found.size() && recorder.timeOf(found[j]) < tick.time + 60ms) {
            const double delay = milliseconds(recorder.timeOf(found[j]) - tick.time);
            delays.push_back(delay);
            fromDeadline.push_back(milliseconds(recorder.timeOf(found[j]) - tick.deadline));
            firsts[static_cast<int>(tick.kind)].push_back(delay);
            ++j;
        } else {
            ++lost;
            // What came instead: the next click heard after it, if any.
            const std::size_t index = static_cast<std::size_t>(&tick - ticks.data());
            const double next =
                j < found.size() ? milliseconds(recorder.timeOf(found[j]) - tick.time) : nan;
            std::fprintf(stderr, "TickDelay: tick %zu (%s) lost; next click %.1f ms after it\n",
                         index, kindName(tick.kind), next);
        }
    }
    stray += static_cast<int>(found.size() - j);
    std::sort(delays.begin(), delays.end());
    std::sort(fromDeadline.begin(), fromDeadline.end());
    const auto worst = [](const std::vector<double>& values) {
        return values.empty() ? nan : *std::max_element(values.begin(), values.end());
    };
    state.counters["ticks"] = static_cast<double>(ticks.size());
    state.counters["lost"] = lost;
    state.counters["stray"] = stray;
    state.counters["p50_ms"] = percentile(delays, 0.5);
    state.counters["p95_ms"] = percentile(delays, 0.95);
    state.counters["max_ms"] = delays.empty() ? nan : delays.back();
    state.counters["deadline_min_ms"] = fromDeadline.empty() ? nan : fromDeadline.front();
    state.counters["deadline_p50_ms"] = percentile(fromDeadline, 0.5);
    state.counters["deadline_p95_ms"] = percentile(fromDeadline, 0.95);
    state.counters["deadline_max_ms"] = fromDeadline.empty() ? nan : fromDeadline.back();
    state.counters["fresh_first_ms"] = worst(firsts[static_cast<int>(TickKind::freshOutput)]);
    state.counters["resumed_max_ms"] = worst(firsts[static_cast<int>(TickKind::resumed)]);
    state.counters["shown_again_max_ms"] = worst(firsts[static_cast<int>(TickKind::shownAgain)]);
    state.counters["overflows"] = recorder.overflows();
}

void WordOnScreen(benchmark::State& state) {
    const auto speed = static_cast<int>(state.range(0));
    constexpr int wordCount = 2000;
    std::vector<Steady::time_point> deadlines;
    // When the model changed to each word, on the main thread.
    std::vector<Steady::time_point> changes;
    std::vector<RepaintWatcher::Repaint> repaints;
    std::uint64_t shownBefore = 0;
    Steady::time_point end;
    // The longest the main thread spent handing a click to the sound output.
    Steady::duration handOver{};
    for (auto _ : state) {
        DeadlineRecorder scheduler;
        MemoryPreferenceStore store;
        ReadingModel model(false, store, scheduler, ReadingDelays{});
        model.changeSpeed(speed);
        WordTickSound sound;
        QObject::connect(&model, &ReadingModel::wordTick, &sound,
                         [&](ReadingTick tick, bool announced) {
                             if (!announced) {
                                 sound.play(tick);
                             }
                         });
        QObject::connect(&model, &ReadingModel::wordTickDue, &sound,
                         [&](ReadingTick tick, Steady::time_point deadline) {
                             const Steady::time_point before = Steady::now();
                             sound.playAt(tick, deadline);
                             handOver = std::max(handOver, Steady::now() - before);
                         });
        QObject::connect(&model, &ReadingModel::wordTickWithdrawn, &sound,
                         &WordTickSound::withdraw);
        ReaderPanel panel(model, scheduler, nullptr);
        sound.prepare();
        model.load(passage(wordCount), QStringLiteral("Benchmark"), false);
        panel.present(QPointF(300, 300));
        // The pointer away from the panel: hovering would fade its controls in.
        QCursor::setPos(1270, 790);
        runFor(1000ms);

        WordCanvas& canvas = panel.view().canvas();
        const qreal scale = panel.devicePixelRatioF();
        const QPoint at = canvas.mapTo(&panel, QPoint(0, 0)) * scale;
        const QSize size = canvas.size() * scale;
        RepaintWatcher watcher(panel.winId(), at.x(), at.y(), size.width(), size.height());
        if (!watcher.isWatching()) {
            state.SkipWithError("the X Damage extension is not available");
            return;
        }
        runFor(300ms);
        // The word on screen before playing starts: its repaints are not changes.
        const std::vector<RepaintWatcher::Repaint> before = watcher.take();
        shownBefore = before.empty() ? 0 : before.back().pixels;

        deadlines.assign(static_cast<std::size_t>(model.document().tokens().size()), {});
        changes.assign(deadlines.size(), {});
        QObject::connect(&model, &ReadingModel::indexChanged, &model, [&] {
            const auto index = static_cast<std::size_t>(model.index());
            deadlines[index] = steadyOf(scheduler.firing);
            changes[index] = Steady::now();
        });
        model.play();
        runUntilFinished(model);
        end = Steady::now();
        runFor(300ms);
        repaints = watcher.take();
    }

    // Word i owns the repaints from its deadline up to the next word's.
    std::vector<double> delays;
    std::vector<double> changeDelays;
    int skipped = 0;
    int doubled = 0;
    int unchanged = 0;
    std::uint64_t shown = shownBefore;
    std::size_t j = 0;
    for (std::size_t i = 1; i < deadlines.size(); ++i) {
        const Steady::time_point until = i + 1 < deadlines.size() ? deadlines[i + 1] : end + 300ms;
        int repaintsOfWord = 0;
        double first = nan;
        std::string seen;
        while (j < repaints.size() && repaints[j].time < until) {
            const double at = milliseconds(repaints[j].time - deadlines[i]);
            if (repaints[j].pixels == shown) {
                ++unchanged;
                seen += " same@" + std::to_string(at);
            } else {
                if (repaintsOfWord == 0) {
                    first = at;
                    delays.push_back(at);
                }
                ++repaintsOfWord;
                shown = repaints[j].pixels;
                seen += " new@" + std::to_string(at);
            }
            ++j;
        }
        const double changed = milliseconds(changes[i] - deadlines[i]);
        changeDelays.push_back(changed);
        if (repaintsOfWord != 1 || first > 16.7) {
            std::fprintf(stderr,
                         "WordOnScreen %d: word %zu of %zu, changed@%.1f, %d changes (ms after "
                         "its deadline):%s\n",
                         speed, i, deadlines.size(), changed, repaintsOfWord, seen.c_str());
        }
        skipped += repaintsOfWord == 0 ? 1 : 0;
        doubled += repaintsOfWord > 1 ? 1 : 0;
    }
    std::sort(delays.begin(), delays.end());
    state.counters["words"] = static_cast<double>(deadlines.size());
    state.counters["p50_ms"] = percentile(delays, 0.5);
    state.counters["p99_ms"] = percentile(delays, 0.99);
    state.counters["max_ms"] = delays.empty() ? nan : delays.back();
    state.counters["skipped"] = skipped;
    state.counters["doubled"] = doubled;
    state.counters["same_pixels"] = unchanged;
    state.counters["tick_call_max_ms"] = milliseconds(handOver);
    std::sort(changeDelays.begin(), changeDelays.end());
    state.counters["change_p99_ms"] = percentile(changeDelays, 0.99);
    state.counters["change_max_ms"] = changeDelays.empty() ? nan : changeDelays.back();
}

BENCHMARK(TickDelay)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(WordOnScreen)->Arg(300)->Arg(900)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
} // namespace skerra::bench

int main(int argc, char** argv) {
    // Window images go through the X connection, as the application sends them.
    qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
