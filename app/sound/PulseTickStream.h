// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/sound/TickPlacement.h"
#include "skerra/app/timing/FileDescriptor.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <pulse/mainloop-api.h>
#include <span>
#include <string>
#include <vector>

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

namespace skerra {

// One playback stream on the desktop's sound server (PulseAudio, or PipeWire through its
// PulseAudio service), driven through libpulse's asynchronous API on a thread of its own.
//
// Built for a short click that must sound the moment it is asked for. While the stream plays
// it holds silence, and each click is written at the head of that queue, so it is the next
// thing the server plays: a few milliseconds later, whatever else is queued. A click asked for
// ahead with `playAt()` is written where the stream will be at its deadline, as worked out from
// the server's timing reports, so that it already waits in the server's queue when the
// deadline comes, even if the server itself is kept waiting for the processor then; where it
// cannot be placed (no timing yet, or too little time left) it plays at its deadline. `rest()`
// corks the stream; while corked or closed its thread sleeps without a timeout and the server can
// let its output idle.
//
// No public function waits for the stream's thread: they leave what is wanted in atomic slots
// (`playAt()` and `withdraw()` in a ring of orders, kept in the order given) and wake the
// thread through an event descriptor, and the thread does the work. Once the stream plays on
// its own clock its thread wakes at least five times a second anyway (TickStreamWakes), and a
// click asked for far enough ahead waits for that wake instead of waking it once more. The thread
// runs at real-time priority where the system permits it (root, an RLIMIT_RTPRIO, or with
// `Handlers::priorityRefused` through the desktop's real-time service), so that a busy machine does
// not hold a click back.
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
        // The stream's thread could not raise itself to real-time priority; given its
        // thread id (optional).
        std::function<void(long threadId)> priorityRefused;
    };

    static constexpr int sampleRate = 48000;
    // The real-time priority the stream's thread asks for: the lowest there is, which is
    // enough to come before every ordinary thread of the machine.
    static constexpr int realtimePriority = 1;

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
    void play(const std::vector<float>& samples);
    // Plays `samples` so that they sound at `deadline`, or at once when it has passed; a click
    // already asked for at the same deadline stays as it is. The samples must outlive the
    // stream.
    void playAt(const std::vector<float>& samples, std::chrono::steady_clock::time_point deadline);
    // Takes back every click asked for by `playAt()` that does not sound already.
    void withdraw();
    // Drops what is queued and corks the stream.
    void rest();

    State state() const { return state_; }
    // Ready and corked (the stream's thread corks it shortly after `rest()`).
    bool isResting() const { return state_ == State::ready && corked_; }

private:
    struct Deleter {
        void operator()(pa_threaded_mainloop* loop) const;
        void operator()(pa_context* context) const;
        void operator()(pa_stream* stream) const;
    };
    // A click asked for ahead (or, with `withdrawn` samples, taking them all back) and its
    // deadline in monotonic microseconds.
    struct Order {
        const std::vector<float>* samples = nullptr;
        std::int64_t deadline = 0;
    };
    // A click asked for ahead, on the stream's thread: once written ahead, the frame it starts
    // at; `sounded` once played at once instead.
    struct Ahead {
        const std::vector<float>* samples;
        std::int64_t deadline;
        std::optional<std::int64_t> frame;
        bool sounded = false;
    };
    static constexpr std::size_t orderCapacity = 16;
    class Lock;

    static void contextChanged(pa_context* context, void* self);
    static void streamChanged(pa_stream* stream, void* self);
    static void writable(pa_stream* stream, std::size_t bytes, void* self);
    static void woken(pa_mainloop_api* api, pa_io_event* event, int fd, pa_io_event_flags_t flags,
                      void* self);
    static void timed(pa_stream* stream, int success, void* self);
    static void due(pa_mainloop_api* api, pa_time_event* event, const struct timeval* time,
                    void* self);
    static void polled(pa_mainloop_api* api, pa_time_event* event, const struct timeval* time,
                       void* self);
    bool startThread();
    void connectStream();
    // On the stream's thread, once.
    void raisePriority();
    // Does what the slots ask for; on the stream's thread.
    void serve(std::size_t leadFrames = 0);
    // Promises the next wake of a stream that plays on its own clock (at most
    // `TickStreamWakes::pollMicroseconds` from now, on a timer if nothing else comes first),
    // or none for one that starts or rests; true when orders came in that are still to take.
    bool promiseWake();
    void queueSilence(std::size_t frames);
    void write(std::span<const float> samples, std::size_t leadFrames);
    // Writes a click at the head of the queue, then again the clicks written ahead that its
    // silence covered.
    void writeNow(std::span<const float> samples, std::size_t leadFrames);
    // On the main thread.
    void give(Order order);
    void takeOrders();
    // Writes a click asked for ahead where it belongs, plays it at once, or leaves it for its
    // deadline.
    void place(Ahead& ahead);
    void writeAt(std::span<const float> samples, std::int64_t frame, std::size_t silence);
    // Writes again the clicks written ahead from after `frame` on.
    void restoreAfter(std::int64_t frame);
    void takeBackAll();
    // Forgets the clicks that sounded or are past, and sets the timer for the first one left
    // to play at its deadline.
    void tidy();
    void dueAt(std::int64_t time);
    void requestTiming();
    // Drops a timing report asked for and not yet answered.
    void cancelTimingRequest();
    void uncork();
    void cork();
    // Asks the server for requests of `requestBytes` from now on, unless it already does.
    void askForPieces(std::uint32_t requestBytes);
    void signal();
    void fail(const std::string& reason);

    Handlers handlers_;
    std::unique_ptr<pa_threaded_mainloop, Deleter> loop_;
    FileDescriptor wakeUp_;
    pa_io_event* wakeUpEvent_ = nullptr;
    std::unique_ptr<pa_context, Deleter> context_;
    std::unique_ptr<pa_stream, Deleter> stream_;
    // Written by the stream's thread (and by `open()` while the thread has nothing to do).
    std::atomic<State> state_ = State::closed;
    std::atomic<bool> corked_ = false;
    // The slots: the click to play next, and whether the stream is to play (asked to by
    // `wake()` or a click and not told to rest since).
    std::atomic<const std::vector<float>*> click_ = nullptr;
    std::atomic<bool> warm_ = false;
    // The orders of `playAt()` and `withdraw()`, a ring written by the main thread and read by
    // the stream's: `ordersWritten_` counts the orders given, `ordersTaken_` those taken.
    std::array<Order, orderCapacity> orders_{};
    std::atomic<std::size_t> ordersWritten_ = 0;
    std::atomic<std::size_t> ordersTaken_ = 0;
    // The monotonic microseconds by which the stream's thread wakes on its own and takes the
    // orders, or 0 when it promised no wake.
    std::atomic<std::int64_t> awakeBy_ = 0;
    // The stream's thread only.
    std::vector<float> clickAndSilence_;
    TickPlacement placement_{sampleRate};
    // In the order of their deadlines.
    std::vector<Ahead> pending_;
    pa_time_event* dueEvent_ = nullptr;
    pa_time_event* pollEvent_ = nullptr;
    pa_operation* timingRequest_ = nullptr;
    // The request size last asked of the server.
    std::uint32_t requestBytes_ = 0;
};

} // namespace skerra
