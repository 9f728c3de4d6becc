// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/sound/TickPlacement.h"

#include <algorithm>

namespace skerra {

namespace {

// Turns reports about the sound output into a clock that ties times to output frames. Each report
// yields an estimate of when frame 0 was heard, and the smallest kept estimate becomes the start
// that frameFor() counts from. plan() and canTakeBack() then compare a deadline's frame with how
// far the output will have read.
constexpr std::int64_t microsecondsPerSecond = 1'000'000;

} // namespace

void TickPlacement::report(std::int64_t readFrame, std::int64_t outputMicroseconds,
                           std::int64_t receivedAt) {
    outputFrames_ =
        std::max<std::int64_t>(outputMicroseconds, 0) * sampleRate_ / microsecondsPerSecond;
    const std::int64_t heard = std::max<std::int64_t>(readFrame - outputFrames_, 0);
    bounds_[count_ % reportsKept] = receivedAt - heard * microsecondsPerSecond / sampleRate_;
    ++count_;
    lastReport_ = receivedAt;
    const auto kept = bounds_.begin() + static_cast<std::ptrdiff_t>(std::min(count_, reportsKept));
    // A report that arrives late only moves its bound later, so the smallest is the least delayed.
    // Until the array has filled, only its written part is searched.
    start_ = *std::min_element(bounds_.begin(), kept);
}

std::int64_t TickPlacement::frameFor(std::int64_t time) const {
    // Rounded to the nearest frame.
    const std::int64_t elapsed = hasClock() ? time - start_ : 0;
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
