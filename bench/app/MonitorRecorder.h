// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace skerra::bench {

// Records a sound server source (a null sink's monitor) as 48 kHz mono float samples and
// places them on the steady clock.
//
// The monitor is one continuous stream of samples, so sample i sounded at t0 + i / rate. Every
// chunk arrives no earlier than its last sample sounded, which bounds t0 from above; the
// tightest of those bounds, over the whole recording, is taken as t0. What is left in it is
// the shortest delivery delay of the recording path, a few hundred microseconds, by which
// every time read from it is late.
class MonitorRecorder final {
public:
    static constexpr int sampleRate = 48000;
    using Clock = std::chrono::steady_clock;

    MonitorRecorder();
    ~MonitorRecorder();
    MonitorRecorder(const MonitorRecorder&) = delete;
    MonitorRecorder& operator=(const MonitorRecorder&) = delete;

    // Connects and starts recording `source`; false with `error()` set when it cannot.
    bool start(const std::string& source);
    void stop();
    const std::string& error() const { return error_; }

    // After `stop()`: the samples and when the first of them sounded.
    const std::vector<float>& samples() const { return samples_; }
    Clock::time_point timeOf(std::size_t sample) const;
    // Chunks the server dropped before they were read (the recording has gaps then).
    int overflows() const { return overflows_; }

private:
    static void contextChanged(pa_context* context, void* self);
    static void streamChanged(pa_stream* stream, void* self);
    static void readable(pa_stream* stream, std::size_t bytes, void* self);
    static void overflowed(pa_stream* stream, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::string source_;
    std::string error_;
    bool ready_ = false;
    bool failed_ = false;
    std::vector<float> samples_;
    Clock::duration firstSample_ = Clock::duration::max();
    int overflows_ = 0;
};

} // namespace skerra::bench
