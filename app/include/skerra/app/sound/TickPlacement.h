// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace skerra {

// Where in a playing stream a click must be written to sound at a given moment, worked out
// from the stream's clock: the monotonic time at which its frame 0 is heard. Times are in
// microseconds of the monotonic clock, positions in frames from the start of the stream.
//
// Each timing report of the server gives one bound on that time: a report read late (the
// answer waited for a busy machine) or taken while the server's output lagged makes it later,
// never earlier, so the earliest bound of the recent reports is the clock. Only the last
// `reportsKept` count, so that a bound taken while the stream was still starting, or one the
// output's own clock has drifted from since, does not hold for the rest of the reading.
class TickPlacement final {
public:
    enum class Plan {
        // Write the click at `frameFor(deadline)` now.
        place,
        // Too close to what the server already holds, or no clock yet: play it at the
        // deadline.
        atDeadline,
        // Due now or past: play it at once.
        now,
    };

    // No closer than this (4 ms) ahead of what the server has read is a click written.
    static constexpr std::int64_t marginMicroseconds = 4000;
    static constexpr std::size_t reportsKept = 16;
    // Once the clock has a few reports, one a second keeps it (1 s): the output's clock drifts
    // from the monotonic one by far less than a frame in that time.
    static constexpr std::size_t reportsToStart = 3;
    static constexpr std::int64_t reportIntervalMicroseconds = 1'000'000;

    explicit TickPlacement(int sampleRate)
        : sampleRate_(sampleRate) {}

    // A timing report received at `receivedAt`: the server had read `readFrame` frames of the
    // stream, `outputMicroseconds` of which its output had not played yet.
    void report(std::int64_t readFrame, std::int64_t outputMicroseconds, std::int64_t receivedAt);
    // The stream stopped (corked, flushed or closed): its clock starts again with the next
    // report.
    void reset() { count_ = 0; }
    bool hasClock() const { return count_ > 0; }
    // Whether a timing report is worth asking for at `now`: the clock has too few reports,
    // or none for a while.
    bool wantsReport(std::int64_t now) const {
        return count_ < reportsToStart || now - lastReport_ >= reportIntervalMicroseconds;
    }

    // Needs a clock.
    std::int64_t frameFor(std::int64_t time) const;
    Plan plan(std::int64_t deadline, std::int64_t now) const;
    // Whether a click written at `frame` can still be taken back at `now` before any of it is
    // read: the same margin as for writing one.
    bool canTakeBack(std::int64_t frame, std::int64_t now) const;

private:
    // The frames the server reads ahead of what is heard, as last reported.
    std::int64_t outputFrames_ = 0;
    std::int64_t sampleRate_;
    // The bounds of the last reports, the newest at `count_ - 1` modulo their number; and the
    // earliest of them.
    std::array<std::int64_t, reportsKept> bounds_{};
    std::size_t count_ = 0;
    std::int64_t start_ = 0;
    std::int64_t lastReport_ = 0;
};

} // namespace skerra
