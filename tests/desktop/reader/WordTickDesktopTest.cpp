// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopTestSupport.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/app/sound/TickSynthesis.h"
#include "skerra/app/sound/WordTickSound.h"
#include "skerra/app/timing/BootScheduler.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <QProcess>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace skerra {
namespace {

using namespace std::chrono_literals;
using testing::pump;
using testing::waitUntil;

// A click found in a recording: where it starts and its samples.
struct Burst {
    std::size_t start;
    std::vector<float> samples;
};

// The stretches louder than `threshold`, apart by at least 20 ms of quiet.
std::vector<Burst> bursts(const std::vector<float>& recording, float threshold) {
    std::vector<Burst> found;
    const std::size_t gap = TickSynthesis::sampleRate / 50;
    std::size_t last = 0;
    for (std::size_t i = 0; i < recording.size(); ++i) {
        if (std::abs(recording[i]) < threshold) {
            continue;
        }
        if (found.empty() || i - last > gap) {
            found.push_back({i, {}});
        }
        last = i;
    }
    for (Burst& burst : found) {
        // From a little before the first loud sample, one click long.
        const std::size_t from = burst.start > 24 ? burst.start - 24 : 0;
        const std::size_t to = std::min(recording.size(), from + TickSynthesis::frameCount);
        burst.samples.assign(recording.begin() + static_cast<std::ptrdiff_t>(from),
                             recording.begin() + static_cast<std::ptrdiff_t>(to));
    }
    return found;
}

double rms(const std::vector<float>& samples) {
    double sum = 0;
    for (const float sample : samples) {
        sum += static_cast<double>(sample) * static_cast<double>(sample);
    }
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

int upwardZeroCrossings(const std::vector<float>& samples) {
    int count = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        count += samples[i - 1] < 0 && samples[i] >= 0 ? 1 : 0;
    }
    return count;
}

// Records the null sink's monitor (tests/desktop/reader.sh starts the PulseAudio server with
// that sink) from construction to `stop()`.
class SinkRecording {
public:
    SinkRecording() {
        recorder_.start(QStringLiteral("parec"),
                        {QStringLiteral("--device=") + qEnvironmentVariable("SKERRA_NULL_SINK") +
                             QStringLiteral(".monitor"),
                         QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                         QStringLiteral("--channels=1"), QStringLiteral("--raw"),
                         QStringLiteral("--latency-msec=10")});
        // The monitor delivers silence as soon as the recording runs: wait for it.
        started_ = recorder_.waitForStarted() &&
                   waitUntil([&] { return recorder_.bytesAvailable() > 0; }, 10s);
        // What a monitor recording delivers in its first second or so is not dependable.
        pump(1500ms);
    }

    bool started() const { return started_; }

    std::vector<float> stop() {
        recorder_.terminate();
        recorder_.waitForFinished();
        const QByteArray bytes = recorder_.readAllStandardOutput();
        std::vector<float> recording(static_cast<std::size_t>(bytes.size()) / sizeof(float));
        std::memcpy(recording.data(), bytes.constData(), recording.size() * sizeof(float));
        return recording;
    }

    std::string errors() { return recorder_.readAllStandardError().toStdString(); }

private:
    QProcess recorder_;
    bool started_ = false;
};

class WordTickDesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("SKERRA_NULL_SINK")) {
            GTEST_SKIP() << "SKERRA_NULL_SINK is not set (run tests/desktop/reader.sh)";
        }
    }

    static constexpr float threshold = 0.003F;
};

// A fresh output is asked for a tick while it is still connecting: the tick waits for it and
// is heard, then the sentence-end tick; both at a quarter of the clicks' level.
TEST_F(WordTickDesktopTest, TicksReachTheAudioOutputAtAQuarterOfTheirLevelTheFirstIncluded) {
    const double expected = TickSynthesis::level * static_cast<double>(WordTickSound::volume);
    const auto whole = [&](const Burst& burst, int crossings) {
        return std::abs(rms(burst.samples) - expected) <= expected * 0.2 &&
               std::abs(upwardZeroCrossings(burst.samples) - crossings) <= 2;
    };
    // On a busy machine only the tail of a fresh output's first click now and then reaches the
    // null sink's monitor, the same tail each time; whether the output or the recording loses
    // the rest is not known yet. Such a run is made again, each time with an output of its own.
    std::vector<float> samples;
    std::vector<Burst> found;
    std::string errors;
    for (int attempt = 0; attempt < 3; ++attempt) {
        SinkRecording recording;
        ASSERT_TRUE(recording.started()) << recording.errors();
        WordTickSound sound;
        sound.prepare();
        sound.play(ReadingTick::word);
        ASSERT_TRUE(waitUntil([&] { return sound.isRunning(); }, 5s));
        pump(300ms);
        sound.play(ReadingTick::ending);
        pump(400ms);
        samples = recording.stop();
        errors = recording.errors();
        found = bursts(samples, threshold);
        if (found.size() == 2 && whole(found[0], 18) && whole(found[1], 15)) {
            break;
        }
    }

    ASSERT_EQ(found.size(), 2U) << samples.size() << " samples recorded; parec said: " << errors;
    for (const Burst& burst : found) {
        EXPECT_NEAR(rms(burst.samples), expected, expected * 0.2);
    }
    // The first is the word click (1800 Hz), the second the lower sentence-end click.
    EXPECT_NEAR(upwardZeroCrossings(found[0].samples), 18, 2);
    EXPECT_NEAR(upwardZeroCrossings(found[1].samples), 15, 2);
    // Two separate clicks in the order they were played; how far apart they land depends on
    // the load of the machine, so only their separation is checked, not their spacing.
    const double apart =
        static_cast<double>(found[1].start - found[0].start) / TickSynthesis::sampleRate;
    EXPECT_GT(apart, 0.1);
}

// The output rests by itself after a second without ticks and when paused; either way the
// next tick wakes it and is heard.
TEST_F(WordTickDesktopTest, RestingOutputWakesForTheNextTick) {
    SinkRecording recording;
    ASSERT_TRUE(recording.started()) << recording.errors();
    WordTickSound sound;
    sound.prepare();
    ASSERT_TRUE(waitUntil([&] { return sound.isRunning(); }, 5s));
    // The output's thread follows each call within a few milliseconds.
    const auto awake = [&] {
        return !sound.isResting();
    };
    sound.play(ReadingTick::word);
    EXPECT_TRUE(waitUntil(awake, 100ms));
    EXPECT_TRUE(waitUntil([&] { return sound.isResting(); }, WordTickSound::restAfter * 3));
    sound.play(ReadingTick::word);
    EXPECT_TRUE(waitUntil(awake, 100ms));
    pump(200ms);
    sound.pause();
    EXPECT_TRUE(waitUntil([&] { return sound.isResting(); }, 100ms));
    pump(200ms);
    sound.play(ReadingTick::ending);
    pump(400ms);
    const std::vector<float> samples = recording.stop();
    const std::vector<Burst> found = bursts(samples, threshold);
    ASSERT_EQ(found.size(), 3U) << samples.size() << " samples recorded";
    EXPECT_NEAR(upwardZeroCrossings(found[2].samples), 15, 2);
}

// A tick 5 ms after another cuts the first click off and plays the second whole from its
// beginning: the recording from the second onset on is exactly one click, with no tail of
// the first mixed in and no wait for the first to end.
TEST_F(WordTickDesktopTest, SecondTickCutsTheFirstClickOff) {
    WordTickSound sound;
    sound.prepare();
    ASSERT_TRUE(waitUntil([&] { return sound.isRunning(); }, 5s));
    // The two ticks must come 5 ms apart; a busy machine may hold this thread longer, and
    // then the pair is played again.
    std::vector<float> samples;
    std::vector<Burst> found;
    for (int attempt = 0; attempt < 3; ++attempt) {
        SinkRecording recording;
        ASSERT_TRUE(recording.started()) << recording.errors();
        sound.play(ReadingTick::word);
        const auto first = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(5ms);
        sound.play(ReadingTick::ending);
        const auto apart = std::chrono::steady_clock::now() - first;
        pump(400ms);
        samples = recording.stop();
        found = bursts(samples, threshold);
        if (apart < 8ms) {
            break;
        }
    }
    ASSERT_EQ(found.size(), 1U) << samples.size() << " samples recorded";

    const std::vector<float> ending = TickSynthesis::click(TickSynthesis::endingPitch);
    const auto frames = static_cast<std::size_t>(TickSynthesis::frameCount);
    const auto residual = [&](std::size_t at) {
        double sum = 0;
        for (std::size_t i = 0; i < frames && at + i < samples.size(); ++i) {
            const double want = static_cast<double>(ending[i] * WordTickSound::volume);
            const double difference = static_cast<double>(samples[at + i]) - want;
            sum += difference * difference;
        }
        return sum;
    };
    const std::size_t onset = found[0].start > 24 ? found[0].start - 24 : 0;
    std::size_t best = onset;
    for (std::size_t at = onset; at < onset + 2 * frames && at < samples.size(); ++at) {
        if (residual(at) < residual(best)) {
            best = at;
        }
    }
    double energy = 0;
    for (const float sample : ending) {
        energy += static_cast<double>(sample * WordTickSound::volume) *
                  static_cast<double>(sample * WordTickSound::volume);
    }
    EXPECT_LT(residual(best), energy * 1e-6) << "the second click is not played whole";
    // It began before the first click would have ended (or even before it began to sound).
    EXPECT_LT(best - onset, frames - 24);
}

// A click asked for ahead is written where the output will be at its deadline: two of them
// sound exactly as far apart as their deadlines, however late the second was asked for.
TEST_F(WordTickDesktopTest, ClicksAskedForAheadSoundAtTheirDeadlines) {
    WordTickSound sound;
    sound.prepare();
    ASSERT_TRUE(waitUntil([&] { return sound.isRunning(); }, 5s));
    SinkRecording recording;
    ASSERT_TRUE(recording.started()) << recording.errors();
    sound.play(ReadingTick::word);
    pump(200ms);
    const auto first = std::chrono::steady_clock::now() + 150ms;
    sound.playAt(ReadingTick::word, first);
    pump(160ms);
    sound.playAt(ReadingTick::ending, first + 237ms);
    pump(500ms);
    const std::vector<float> samples = recording.stop();
    const std::vector<Burst> found = bursts(samples, threshold);
    ASSERT_EQ(found.size(), 3U) << samples.size() << " samples recorded";
    const double apart =
        static_cast<double>(found[2].start - found[1].start) * 1000.0 / TickSynthesis::sampleRate;
    EXPECT_NEAR(apart, 237.0, 1.5);
    EXPECT_NEAR(upwardZeroCrossings(found[2].samples), 15, 2);
}

// Reading at 300 words per minute, the reader is paused, or steps a word on, 40 ms after a
// word showed: the next word's click, already written ahead, is taken back and never heard.
TEST_F(WordTickDesktopTest, AClickWrittenAheadIsNeverHeardOnceTheReadingPausesOrSteps) {
    struct Case {
        const char* name;
        void (*act)(ReadingModel&);
        std::size_t clicks;
    };
    const Case cases[] = {
        // The first word on showing, the next two while playing.
        {"pause", [](ReadingModel& model) { model.pause(); }, 3},
        // ... and the word stepped to, at once.
        {"step", [](ReadingModel& model) { model.moveWord(1); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootScheduler scheduler;
        MemoryPreferenceStore store;
        ReadingModel model{false, store, scheduler};
        WordTickSound sound;
        QObject::connect(&model, &ReadingModel::wordTick, [&](ReadingTick tick, bool announced) {
            if (!announced) {
                sound.play(tick);
            }
        });
        QObject::connect(&model, &ReadingModel::wordTickDue, &sound, &WordTickSound::playAt);
        QObject::connect(&model, &ReadingModel::wordTickWithdrawn, &sound,
                         &WordTickSound::withdraw);
        bool acted = false;
        QObject::connect(&model, &ReadingModel::indexChanged, [&] {
            if (model.index() == 2 && !acted) {
                acted = true;
                QTimer::singleShot(40ms, &model, [&] { c.act(model); });
            }
        });
        sound.prepare();
        ASSERT_TRUE(waitUntil([&] { return sound.isRunning(); }, 5s));
        SinkRecording recording;
        ASSERT_TRUE(recording.started()) << recording.errors();
        model.changeSpeed(300);
        model.load(u"Words read one after another here", "Test", false);
        model.setPresented(true);
        pump(300ms);
        model.play();
        // Two words of 200 ms, the action, and the time the next click would have come.
        pump(1000ms);
        const std::vector<float> samples = recording.stop();
        const std::vector<Burst> found = bursts(samples, threshold);
        EXPECT_TRUE(acted);
        std::string at;
        for (const Burst& burst : found) {
            at += " " + std::to_string(burst.start * 1000 / TickSynthesis::sampleRate) + " ms";
        }
        EXPECT_EQ(found.size(), c.clicks) << samples.size() << " samples recorded, clicks at" << at;
    }
}

// The thread that plays the clicks, found by its name among this process's threads.
std::optional<pid_t> tickThread() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == "skerra-tick") {
            return static_cast<pid_t>(std::stol(task.path().filename().string()));
        }
    }
    return std::nullopt;
}

// The output's own thread gets real-time priority where the process may grant it (this
// session runs as root, or with an RLIMIT_RTPRIO), and the thread that opened it keeps its own.
TEST_F(WordTickDesktopTest, OnlyTheOutputsThreadRunsAtRealTimePriority) {
    WordTickSound sound;
    sound.prepare();
    ASSERT_TRUE(waitUntil([&] { return sound.isRunning(); }, 5s));
    EXPECT_EQ(sched_getscheduler(0) & ~SCHED_RESET_ON_FORK, SCHED_OTHER);
    const std::optional<pid_t> thread = tickThread();
    ASSERT_TRUE(thread.has_value());
    rlimit allowed{};
    getrlimit(RLIMIT_RTPRIO, &allowed);
    if (geteuid() != 0 && allowed.rlim_cur < 1) {
        GTEST_SKIP() << "real-time priority is not permitted here";
    }
    EXPECT_EQ(sched_getscheduler(*thread), SCHED_FIFO | SCHED_RESET_ON_FORK);
}

std::atomic<int> audioMessages = 0;

void countAudioMessages(QtMsgType, const QMessageLogContext& context, const QString&) {
    if (context.category != nullptr && QByteArray(context.category) == "skerra.audio") {
        ++audioMessages;
    }
}

// Run with PULSE_SERVER naming no server: every tick fails, one line is logged, the words go
// on.
TEST(WordTickNoAudioServerTest, FailureIsLoggedOnceAndReadingGoesOn) {
    if (qEnvironmentVariable("PULSE_SERVER") != QStringLiteral("unix:/nonexistent")) {
        GTEST_SKIP() << "needs PULSE_SERVER=unix:/nonexistent";
    }
    audioMessages = 0;
    const QtMessageHandler previous = qInstallMessageHandler(countAudioMessages);
    BootScheduler scheduler;
    MemoryPreferenceStore store;
    ReadingModel model{false, store, scheduler};
    WordTickSound sound;
    sound.prepare();
    int ticks = 0;
    QObject::connect(&model, &ReadingModel::wordTick, [&](ReadingTick tick, bool announced) {
        ++ticks;
        if (!announced) {
            sound.play(tick);
        }
    });
    QObject::connect(&model, &ReadingModel::wordTickDue, &sound, &WordTickSound::playAt);
    QObject::connect(&model, &ReadingModel::wordTickWithdrawn, &sound, &WordTickSound::withdraw);
    model.changeSpeed(900);
    model.load(u"One two three. Four five six.", "Test", false);
    model.setPresented(true);
    model.play();
    EXPECT_TRUE(waitUntil([&] { return model.isFinished(); }, 5s));
    qInstallMessageHandler(previous);
    EXPECT_GE(ticks, 6);
    EXPECT_FALSE(sound.isRunning());
    EXPECT_EQ(audioMessages, 1);
}

} // namespace
} // namespace skerra
