// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/sound/WordTickSound.h"

#include "PulseTickStream.h"
#include "skerra/app/sound/TickSynthesis.h"

#include <QLoggingCategory>
#include <algorithm>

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
    // The handlers run on the output's own thread: they only touch the atomic flag and log.
    output_ = std::make_unique<PulseTickStream>(
        PulseTickStream::Handlers{[this] { reportedFailure_ = false; },
                                  [this](const std::string& reason) {
                                      reportFailure(reason);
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
    rest_.start();
}

void WordTickSound::play(ReadingTick tick) {
    output_->open();
    output_->play(tick == ReadingTick::ending ? ending_ : normal_);
    rest_.start();
}

void WordTickSound::pause() {
    rest_.stop();
    output_->rest();
}

void WordTickSound::reportFailure(const std::string& reason) {
    if (reportedFailure_.exchange(true)) {
        return;
    }
    qCCritical(audioLog, "Word tick output could not start: %s", reason.c_str());
}

} // namespace skerra
