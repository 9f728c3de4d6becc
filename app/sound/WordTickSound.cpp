#include "skerra/app/sound/WordTickSound.h"

#include "skerra/app/sound/TickSynthesis.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QLoggingCategory>
#include <QMediaDevices>

namespace skerra {

namespace {

Q_LOGGING_CATEGORY(audioLog, "skerra.audio")

// 62.5 ms of samples buffered ahead (a click follows its word by at most that much).
// Qt 6.4's PulseAudio output stalls before playing anything with buffers of 40 ms or less:
// its first write stays below the stream's pre-buffering level and it never writes again.
constexpr qsizetype bufferBytes =
    TickSynthesis::sampleRate / 16 * static_cast<qsizetype>(sizeof(float));

QAudioFormat clickFormat() {
    QAudioFormat format;
    format.setSampleRate(TickSynthesis::sampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    return format;
}

QString describe(QAudio::Error error) {
    switch (error) {
    case QAudio::NoError:
        return QStringLiteral("the output stopped");
    case QAudio::OpenError:
        return QStringLiteral("the audio output could not be opened");
    case QAudio::IOError:
        return QStringLiteral("the audio output failed while playing");
    case QAudio::UnderrunError:
        return QStringLiteral("the audio output ran out of samples");
    case QAudio::FatalError:
        return QStringLiteral("the audio output is not usable");
    }
    return QStringLiteral("unknown audio error");
}

} // namespace

WordTickSound::WordTickSound(QObject* parent)
    : QObject(parent)
    , normal_(TickSynthesis::click(TickSynthesis::wordPitch))
    , ending_(TickSynthesis::click(TickSynthesis::endingPitch)) {}

WordTickSound::~WordTickSound() {
    if (sink_) {
        sink_->stop();
    }
}

bool WordTickSound::isRunning() const {
    return sink_ && (sink_->state() == QAudio::ActiveState || sink_->state() == QAudio::IdleState);
}

void WordTickSound::prepare() {
    if (isRunning()) {
        return;
    }
    if (sink_ && sink_->state() == QAudio::SuspendedState) {
        sink_->resume();
        if (isRunning() && sink_->error() == QAudio::NoError) {
            reportedFailure_ = false;
            return;
        }
    }
    if (sink_) {
        sink_->stop();
        sink_.reset();
    }
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        reportFailure(QStringLiteral("no audio output device"));
        return;
    }
    sink_ = std::make_unique<QAudioSink>(device, clickFormat());
    sink_->setVolume(volume);
    sink_->setBufferSize(bufferBytes);
    if (!source_.isOpen()) {
        source_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    source_.stop();
    sink_->start(&source_);
    if (sink_->error() != QAudio::NoError || !isRunning()) {
        const QAudio::Error error = sink_->error();
        sink_.reset();
        reportFailure(describe(error));
        return;
    }
    reportedFailure_ = false;
}

void WordTickSound::play(ReadingTick tick) {
    prepare();
    if (!isRunning()) {
        return;
    }
    source_.start(tick == ReadingTick::ending ? ending_ : normal_);
}

void WordTickSound::pause() {
    source_.stop();
    if (sink_ && isRunning()) {
        sink_->suspend();
    }
}

void WordTickSound::reportFailure(const QString& reason) {
    if (reportedFailure_) {
        return;
    }
    reportedFailure_ = true;
    qCCritical(audioLog, "Word tick output could not start: %s", qUtf8Printable(reason));
}

} // namespace skerra
