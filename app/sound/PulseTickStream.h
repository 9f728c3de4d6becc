// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace skerra {

// One playback stream on the desktop's sound server (PulseAudio, or PipeWire through its
// PulseAudio service), driven through libpulse's asynchronous API on a thread of its own.
//
// Built for a short click that must sound the moment it is asked for. While the stream plays
// it holds silence, and each click is written at the head of that queue, so it is the next
// thing the server plays: a few milliseconds later, whatever else is queued. `rest()` corks
// the stream; while corked or closed its thread sleeps without a timeout and the server can
// let its output idle.
//
// Its public functions are for one thread (the main thread); the handlers run on the
// stream's own thread and must not call back into it.
class PulseTickStream final {
public:
    enum class State { closed, opening, ready, failed };

    struct Handlers {
        // The stream became ready to play.
        std::function<void()> ready;
        // The server could not be reached, refused the stream, or went away.
        std::function<void(const std::string& reason)> failed;
    };

    static constexpr int sampleRate = 48000;

    // Connects nothing yet: `open()` does.
    explicit PulseTickStream(Handlers handlers);
    ~PulseTickStream();
    PulseTickStream(const PulseTickStream&) = delete;
    PulseTickStream& operator=(const PulseTickStream&) = delete;

    // Starts connecting to the server unless the stream is opening or ready; a failed or
    // closed stream is opened anew. Returns at once; the handlers tell the outcome.
    void open();
    // Uncorks a ready stream that rests, so that the next click needs no extra request.
    void wake();
    // Plays `samples` (32-bit float, mono, `sampleRate`) now, cutting off a click still
    // sounding. While the stream is opening the latest click waits and plays once it is
    // ready; on a failed or closed stream it is dropped. The samples must outlive the stream.
    void play(std::span<const float> samples);
    // Drops what is queued and corks the stream.
    void rest();

    State state() const;
    bool isResting() const;

private:
    struct Deleter {
        void operator()(pa_threaded_mainloop* loop) const;
        void operator()(pa_context* context) const;
        void operator()(pa_stream* stream) const;
    };
    class Lock;

    static void contextChanged(pa_context* context, void* self);
    static void streamChanged(pa_stream* stream, void* self);
    static void writable(pa_stream* stream, std::size_t bytes, void* self);
    void connectStream();
    void queueSilence();
    void write(std::span<const float> samples, std::size_t leadFrames = 0);
    void uncork();
    void fail(const std::string& reason);

    Handlers handlers_;
    std::unique_ptr<pa_threaded_mainloop, Deleter> loop_;
    std::unique_ptr<pa_context, Deleter> context_;
    std::unique_ptr<pa_stream, Deleter> stream_;
    State state_ = State::closed;
    std::span<const float> pending_;
    // The click being written and the silence behind it.
    std::vector<float> clickAndSilence_;
    bool corked_ = false;
    // Asked to play (by `wake()` or a click) and not told to rest since.
    bool warm_ = false;
};

} // namespace skerra
