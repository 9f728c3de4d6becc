#include "DesktopTestSupport.h"
#include "skerra/app/model/ReadingModel.h"
#include "skerra/app/sound/TickSynthesis.h"
#include "skerra/app/sound/WordTickSound.h"
#include "skerra/app/timing/BootScheduler.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>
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

// Records the null sink's monitor while the ticks play (tests/desktop/reader.sh starts the
// PulseAudio server with that sink).
TEST(WordTickDesktopTest, TicksReachTheAudioOutputAtAQuarterOfTheirLevel) {
    if (qEnvironmentVariableIsEmpty("SKERRA_NULL_SINK")) {
        GTEST_SKIP() << "SKERRA_NULL_SINK is not set (run tests/desktop/reader.sh)";
    }
    QProcess recorder;
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=") + qEnvironmentVariable("SKERRA_NULL_SINK") +
                        QStringLiteral(".monitor"),
                    QStringLiteral("--format=float32le"), QStringLiteral("--rate=48000"),
                    QStringLiteral("--channels=1"), QStringLiteral("--raw"),
                    QStringLiteral("--latency-msec=10")});
    ASSERT_TRUE(recorder.waitForStarted());
    // The monitor delivers silence as soon as the recording runs: wait for it.
    ASSERT_TRUE(waitUntil([&] { return recorder.bytesAvailable() > 0; }, 10s))
        << recorder.readAllStandardError().toStdString();
    WordTickSound sound;
    sound.prepare();
    ASSERT_TRUE(sound.isRunning());
    pump(400ms);
    sound.play(ReadingTick::word);
    pump(300ms);
    sound.play(ReadingTick::ending);
    pump(400ms);
    recorder.terminate();
    recorder.waitForFinished();
    const QByteArray bytes = recorder.readAllStandardOutput();
    std::vector<float> recording(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(recording.data(), bytes.constData(), recording.size() * sizeof(float));

    const std::vector<Burst> found = bursts(recording, 0.003F);
    ASSERT_EQ(found.size(), 2U) << recording.size() << " samples recorded; parec said: "
                                << recorder.readAllStandardError().toStdString();
    const double expected = TickSynthesis::level * static_cast<double>(WordTickSound::volume);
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

int audioMessages = 0;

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
    int ticks = 0;
    QObject::connect(&model, &ReadingModel::wordTick, [&](ReadingTick tick) {
        ++ticks;
        sound.play(tick);
    });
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
