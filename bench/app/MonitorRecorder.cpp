// SPDX-License-Identifier: GPL-3.0-or-later
#include "MonitorRecorder.h"

#include <algorithm>
#include <cstring>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace skerra::bench {

namespace {

// Chunks of 1 ms: the finer they are, the tighter the bound on when a sample sounded.
constexpr std::uint32_t chunkBytes = MonitorRecorder::sampleRate / 1000 * sizeof(float);

} // namespace

MonitorRecorder::MonitorRecorder() {
    // Room for 600 seconds of mono samples, so that readable() does not have to reallocate and
    // copy a growing recording on the audio thread during that time.
    samples_.reserve(static_cast<std::size_t>(sampleRate) * 600);
}

MonitorRecorder::~MonitorRecorder() {
    stop();
}

bool MonitorRecorder::start(const std::string& source) {
    source_ = source;
    loop_ = pa_threaded_mainloop_new();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "Skerra monitor recorder");
    pa_context_set_state_callback(context_, &MonitorRecorder::contextChanged, this);
    // The lock is taken before the loop thread starts, so no callback can run until the wait below
    // releases it. No signal can be missed between testing the flags and waiting.
    pa_threaded_mainloop_lock(loop_);
    pa_threaded_mainloop_start(loop_);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        failed_ = true;
        error_ = pa_strerror(pa_context_errno(context_));
    }
    // ready_ is set only when the stream is ready, not the context. The wait gives up the lock
    // while it sleeps and can wake for other reasons, so the flags are tested again each time.
    while (!ready_ && !failed_) {
        pa_threaded_mainloop_wait(loop_);
    }
    pa_threaded_mainloop_unlock(loop_);
    return ready_;
}

void MonitorRecorder::stop() {
    if (loop_ == nullptr) {
        return;
    }
    // This joins the loop thread and must be called without the lock. Afterwards no callback runs
    // on that thread, so the teardown needs no locking. Stream and context go before the loop they
    // use.
    pa_threaded_mainloop_stop(loop_);
    // The stream exists only if the context became ready, so it is still null after a failed
    // connection.
    if (stream_ != nullptr) {
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    pa_context_disconnect(context_);
    pa_context_unref(context_);
    context_ = nullptr;
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

MonitorRecorder::Clock::time_point MonitorRecorder::timeOf(std::size_t sample) const {
    // The division is done in double to keep fractions of a second: sample sampleRate / 2 lies 0.5
    // s after the first.
    const auto offset = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(sample) / sampleRate));
    return Clock::time_point(firstSample_ + offset);
}

void MonitorRecorder::contextChanged(pa_context* context, void* self) {
    auto& recorder = *static_cast<MonitorRecorder*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, sampleRate, 1};
        recorder.stream_ = pa_stream_new(context, "monitor", &format, nullptr);
        // Callbacks are set before connecting, so no state change or early data goes unnoticed.
        pa_stream_set_state_callback(recorder.stream_, &MonitorRecorder::streamChanged, self);
        pa_stream_set_read_callback(recorder.stream_, &MonitorRecorder::readable, self);
        pa_stream_set_overflow_callback(recorder.stream_, &MonitorRecorder::overflowed, self);
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.fragsize = chunkBytes;
        pa_stream_connect_record(recorder.stream_, recorder.source_.c_str(), &buffer,
                                 PA_STREAM_ADJUST_LATENCY);
        return;
    }
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        recorder.failed_ = true;
        recorder.error_ = pa_strerror(pa_context_errno(context));
        pa_threaded_mainloop_signal(recorder.loop_, 0);
        return;
    default:
        return;
    }
}

void MonitorRecorder::streamChanged(pa_stream* stream, void* self) {
    auto& recorder = *static_cast<MonitorRecorder*>(self);
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        recorder.ready_ = true;
        pa_threaded_mainloop_signal(recorder.loop_, 0);
        return;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        recorder.failed_ = true;
        recorder.error_ = pa_strerror(pa_context_errno(pa_stream_get_context(stream)));
        pa_threaded_mainloop_signal(recorder.loop_, 0);
        return;
    default:
        return;
    }
}

void MonitorRecorder::readable(pa_stream* stream, std::size_t, void* self) {
    auto& recorder = *static_cast<MonitorRecorder*>(self);
    const void* data = nullptr;
    std::size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0) {
        // Zero bytes means the buffer is empty, and then there is nothing to drop.
        if (bytes == 0) {
            break;
        }
        const std::size_t count = bytes / sizeof(float);
        const std::size_t at = recorder.samples_.size();
        // The new samples start as zeros. A hole in the stream has a size but no data, so it stays
        // as silence and later samples keep their place in time.
        recorder.samples_.resize(at + count);
        if (data != nullptr) {
            std::memcpy(recorder.samples_.data() + at, data, count * sizeof(float));
        }
        pa_stream_drop(stream);
    }
    // The last sample read sounded at t0 + size / rate, no later than now.
    const Clock::duration arrival = Clock::now().time_since_epoch();
    const auto recorded = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(recorder.samples_.size()) / sampleRate));
    // Late delivery can only make the estimate too late, so the smallest one is the tightest. With
    // 100 ms recorded at 5.130 s the start is 5.030; with 200 ms at 5.205 it becomes 5.005, which
    // is kept.
    recorder.firstSample_ = std::min(recorder.firstSample_, arrival - recorded);
}

void MonitorRecorder::overflowed(pa_stream*, void* self) {
    // Overflows are only counted. timeOf() assumes an unbroken recording, so its times are in
    // doubt when the count is not zero.
    ++static_cast<MonitorRecorder*>(self)->overflows_;
}

} // namespace skerra::bench
