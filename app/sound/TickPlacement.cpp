// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/sound/TickPlacement.h"

#include <algorithm>

namespace skerra {

namespace {

constexpr std::int64_t microsecondsPerSecond = 1'000'000;

} // namespace

void TickPlacement::report(std::int64_t readFrame, std::int64_t outputMicroseconds,
                           std::int64_t receivedAt) {
    outputFrames_ =
        std::max<std::int64_t>(outputMicroseconds, 0) * sampleRate_ / microsecondsPerSecond;
    const std::int64_t heard = std::max<std::int64_t>(readFrame - outputFrames_, 0);
    const std::int64_t start = receivedAt - heard * microsecondsPerSecond / sampleRate_;
    start_ = start_ ? std::min(*start_, start) : start;
}

std::int64_t TickPlacement::frameFor(std::int64_t time) const {
    // Rounded to the nearest frame.
    const std::int64_t elapsed = time - start_.value_or(time);
    return (elapsed * sampleRate_ + microsecondsPerSecond / 2) / microsecondsPerSecond;
}

TickPlacement::Plan TickPlacement::plan(std::int64_t deadline, std::int64_t now) const {
    if (deadline <= now) {
        return Plan::now;
    }
    return hasClock() && canTakeBack(frameFor(deadline), now) ? Plan::place : Plan::atDeadline;
}

bool TickPlacement::canTakeBack(std::int64_t frame, std::int64_t now) const {
    if (!hasClock()) {
        return false;
    }
    const std::int64_t read = frameFor(now + marginMicroseconds) + outputFrames_;
    return frame >= read;
}

} // namespace skerra
