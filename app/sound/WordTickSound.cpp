// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/sound/WordTickSound.h"

#include "PulseTickStream.h"
#include "skerra/app/sound/TickSynthesis.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <algorithm>
#include <sys/resource.h>

namespace skerra {

namespace {

Q_LOGGING_CATEGORY(audioLog, "skerra.audio")

std::vector<float> atVolume(std::vector<float> samples) {
    std::transform(samples.begin(), samples.end(), samples.begin(),
                   [](float sample) { return sample * WordTickSound::volume; });
    return samples;
}

static_assert(TickSynthesis::sampleRate == PulseTickStream::sampleRate);

} // namespace

WordTickSound::WordTickSound(QObject* parent)
    : QObject(parent)
    , normal_(atVolume(TickSynthesis::click(TickSynthesis::wordPitch)))
    , ending_(atVolume(TickSynthesis::click(TickSynthesis::endingPitch))) {
    // The handlers run on the output's own thread: they only touch the atomic flag, log, or
    // queue a call for this thread.
    output_ = std::make_unique<PulseTickStream>(PulseTickStream::Handlers{
        [this] { reportedFailure_ = false; },
        [this](const std::string& reason) { reportFailure(reason); },
        [this](long threadId) {
            QMetaObject::invokeMethod(
                this, [this, threadId] { askForRealtime(threadId); }, Qt::QueuedConnection);
        }});
    rest_.setSingleShot(true);
    rest_.setTimerType(Qt::CoarseTimer);
    rest_.setInterval(restAfter);
    connect(&rest_, &QTimer::timeout, this, [this] { output_->rest(); });
}

WordTickSound::~WordTickSound() = default;

bool WordTickSound::isRunning() const {
    return output_->state() == PulseTickStream::State::ready;
}

bool WordTickSound::isResting() const {
    return output_->isResting();
}

void WordTickSound::prepare() {
    output_->open();
    output_->wake();
    rest_.start(restAfter);
}

void WordTickSound::play(ReadingTick tick) {
    output_->open();
    output_->play(tick == ReadingTick::ending ? ending_ : normal_);
    rest_.start(restAfter);
}

void WordTickSound::playAt(ReadingTick tick, std::chrono::steady_clock::time_point deadline) {
    output_->open();
    output_->playAt(tick == ReadingTick::ending ? ending_ : normal_, deadline);
    // The output rests only once the click has sounded.
    const auto untilDeadline =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    rest_.start(restAfter + std::max(untilDeadline, std::chrono::milliseconds(0)));
}

void WordTickSound::withdraw() {
    output_->withdraw();
    rest_.start(restAfter);
}

void WordTickSound::pause() {
    rest_.stop();
    output_->rest();
}

void WordTickSound::askForRealtime(long threadId) {
    // The desktop's real-time service raises only threads of a process whose real-time
    // threads may not hold a core for more than its limit (200 ms) at a time.
    constexpr rlim_t limit = 200'000;
    rlimit current{};
    if (getrlimit(RLIMIT_RTTIME, &current) == 0 && current.rlim_max > limit) {
        const rlimit lowered{limit, limit};
        setrlimit(RLIMIT_RTTIME, &lowered);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.RealtimeKit1"),
        QStringLiteral("/org/freedesktop/RealtimeKit1"),
        QStringLiteral("org.freedesktop.RealtimeKit1"), QStringLiteral("MakeThreadRealtime"));
    call << static_cast<qulonglong>(threadId)
         << static_cast<uint>(PulseTickStream::realtimePriority);
    // Without it the ticks still play, only later on a busy machine: the answer is only logged.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher* done) {
        const QDBusPendingReply<> reply = *done;
        if (reply.isError()) {
            qCDebug(audioLog, "Word tick thread stays at normal priority: %s",
                    qPrintable(reply.error().message()));
        }
        done->deleteLater();
    });
}

void WordTickSound::reportFailure(const std::string& reason) {
    if (reportedFailure_.exchange(true)) {
        return;
    }
    qCCritical(audioLog, "Word tick output could not start: %s", reason.c_str());
}

} // namespace skerra
