// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/model/ReadingTick.h"

namespace skerra {

// The per-word click.
class TickPlayer {
public:
    virtual ~TickPlayer() = default;
    // Opens the audio output ahead of the first tick.
    virtual void prepare() = 0;
    virtual void play(ReadingTick tick) = 0;
    // Silences the output.
    virtual void stop() = 0;
};

} // namespace skerra
