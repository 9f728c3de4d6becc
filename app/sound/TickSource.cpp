/*
 * Gives a pulling reader an endless stream of float samples: the click handed to start() from
 * position_ onwards, then silence. start() keeps only a view, so the samples must outlive their
 * playback.
 */
#include "skerra/app/sound/TickSource.h"

#include <algorithm>
#include <cstring>

namespace skerra {

TickSource::TickSource(QObject* parent)
    : QIODevice(parent) {}

void TickSource::start(std::span<const float> samples) {
    samples_ = samples;
    position_ = 0;
}

void TickSource::stop() {
    samples_ = {};
    position_ = 0;
}

qint64 TickSource::bytesAvailable() const {
    // Silence never runs out.
    return static_cast<qint64>(4096 * sizeof(float)) + QIODevice::bytesAvailable();
}

qint64 TickSource::readData(char* data, qint64 maxSize) {
    const std::size_t frames = static_cast<std::size_t>(maxSize) / sizeof(float);
    const std::size_t clickFrames = std::min(frames, samples_.size() - position_);
    std::memcpy(data, samples_.data() + position_, clickFrames * sizeof(float));
    std::memset(data + clickFrames * sizeof(float), 0, (frames - clickFrames) * sizeof(float));
    position_ += clickFrames;
    // Dropping the finished view here lets later reads copy nothing and return pure silence.
    if (position_ == samples_.size()) {
        stop();
    }
    return static_cast<qint64>(frames * sizeof(float));
}

} // namespace skerra
