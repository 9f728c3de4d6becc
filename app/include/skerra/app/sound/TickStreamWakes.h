// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace skerra {

// When the thread of a tick stream that plays on its own clock has to wake. It wakes at least
// once every `pollMicroseconds` (200 ms), for a request of the server or on a timer of its
// own, and takes the clicks asked for ahead then; a click asked for with enough time left
// before its deadline waits for that wake instead of waking the thread by itself. At 300 words
// a minute a click is asked for two words, 400 ms, ahead, so the thread wakes five times a
// second, whatever the clicks. Times are in microseconds of the monotonic clock.
struct TickStreamWakes {
    static constexpr std::int64_t pollMicroseconds = 200'000;
    // What a click taken at the thread's next wake still needs before its deadline (100 ms):
    // the time to write it ahead of what the server reads, with room for a wake that comes
    // late on a busy machine.
    static constexpr std::int64_t leadMicroseconds = 100'000;

    // Whether a click due at `deadline` must wake the thread now, when the thread promised to
    // wake by `awakeBy` (0: it promised nothing, as while it starts or rests).
    static constexpr bool mustWake(std::int64_t deadline, std::int64_t awakeBy) {
        return awakeBy <= 0 || deadline - awakeBy < leadMicroseconds;
    }

    // The silence to queue, in frames, for a request of the server for `requestedFrames`:
    // what it asks for, so that it asks again only once that much has played, and never less
    // than `leastFrames` nor more than `mostFrames`.
    static constexpr std::size_t silenceFor(std::size_t requestedFrames, std::size_t leastFrames,
                                            std::size_t mostFrames) {
        return std::clamp(requestedFrames, leastFrames, mostFrames);
    }
};

} // namespace skerra
