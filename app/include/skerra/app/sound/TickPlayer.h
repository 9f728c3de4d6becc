// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/model/ReadingTick.h"

#include <chrono>

namespace skerra {

// The per-word click.
class TickPlayer {
public:
    virtual ~TickPlayer() = default;
    // Opens the audio output ahead of the first tick.
    virtual void prepare() = 0;
    // Sounds `tick` now.
    virtual void play(ReadingTick tick) = 0;
    // Sounds `tick` at `deadline`, however busy the machine is then.
    virtual void playAt(ReadingTick tick, std::chrono::steady_clock::time_point deadline) = 0;
    // Takes back the ticks asked for by `playAt()` that do not sound already.
    virtual void withdraw() = 0;
    // Silences the output.
    virtual void stop() = 0;
};

} // namespace skerra
