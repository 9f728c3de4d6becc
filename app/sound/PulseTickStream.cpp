// SPDX-License-Identifier: GPL-3.0-or-later
#include "PulseTickStream.h"

#include "skerra/app/sound/TickStreamWakes.h"

#include <algorithm>
#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace skerra {

namespace {

constexpr std::uint32_t bytesPerSecond = PulseTickStream::sampleRate * sizeof(float);
// How far ahead of what is heard the server mixes this stream (2 ms): a click written at the
// head of the queue sounds that much later. With an adjusted latency the server keeps its
// output buffer at (target length - 2 * request size) / 2, so the target length is made of the
// two.
constexpr std::uint32_t outputBytes = bytesPerSecond * 2 / 1000;
// The server asks for more each time this much has been played, whatever is queued, and this
// thread wakes for every request. A stream starts on requests of 2 ms: with requests of 50 ms
// from the start the first click of a fresh stream was lost in 4 of 11 runs of the reader
// tier, and came up to 48 ms late, as the server skips a longer and more variable stretch at
// the start of a stream with a larger buffer. Once the stream plays on its own clock (a click
// was written ahead at its deadline) it is asked for pieces of 200 ms, so that the requests
// wake this thread at most five times a second instead of five hundred; it goes back to the
// short requests when it rests, so that every start is the one measured above. The target
// length grows with the request, so the server's own output buffer stays at 2 ms either way.
constexpr std::uint32_t startRequestBytes = bytesPerSecond * 2 / 1000;
constexpr std::uint32_t steadyRequestBytes =
    bytesPerSecond * TickStreamWakes::pollMicroseconds / 1'000'000;
constexpr std::uint32_t targetBytes(std::uint32_t requestBytes) {
    return 2 * requestBytes + 2 * outputBytes;
}
// Silence is queued 100 ms at a time, more than asked for even in the long requests, and behind
// every click: a stall of this thread shorter than that cannot run the stream dry (a stream that
// runs dry and is then written to may lose the start of what it is given).
constexpr std::size_t silenceFrames = PulseTickStream::sampleRate / 10;
// The most silence queued for one request of the server: all of the longest target length.
constexpr std::size_t mostSilenceFrames = targetBytes(steadyRequestBytes) / sizeof(float);
// The first few milliseconds a new stream plays are cut off: its first click comes behind
// this much silence (20 ms).
constexpr std::size_t firstLeadFrames = PulseTickStream::sampleRate / 50;

// What `withdraw()` leaves in the slot of the click asked for ahead.
const std::vector<float> withdrawn;

pa_buffer_attr bufferFor(std::uint32_t requestBytes) {
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = targetBytes(requestBytes);
    // No pre-buffering: an uncorked stream plays whatever it holds at once.
    buffer.prebuf = 0;
    buffer.minreq = requestBytes;
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    return buffer;
}

void release(pa_operation* operation) {
    if (operation != nullptr) {
        pa_operation_unref(operation);
    }
}

std::string contextError(pa_context* context) {
    return pa_strerror(pa_context_errno(context));
}

} // namespace

// Holds the stream thread's lock: the libpulse objects are touched only under it.
class PulseTickStream::Lock {
public:
    explicit Lock(pa_threaded_mainloop* loop)
        : loop_(loop) {
        if (loop_ != nullptr) {
            pa_threaded_mainloop_lock(loop_);
        }
    }
    ~Lock() {
        if (loop_ != nullptr) {
            pa_threaded_mainloop_unlock(loop_);
        }
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

void PulseTickStream::Deleter::operator()(pa_threaded_mainloop* loop) const {
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
}

void PulseTickStream::Deleter::operator()(pa_context* context) const {
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
}

void PulseTickStream::Deleter::operator()(pa_stream* stream) const {
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

PulseTickStream::PulseTickStream(Handlers handlers)
    : handlers_(std::move(handlers)) {
    // The stream's thread never allocates for the clicks it keeps.
    pending_.reserve(orderCapacity);
}

PulseTickStream::~PulseTickStream() {
    if (loop_) {
        // With the thread stopped nothing runs a callback any more.
        pa_threaded_mainloop_stop(loop_.get());
        if (wakeUpEvent_ != nullptr) {
            pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_.get());
            api->io_free(wakeUpEvent_);
            for (pa_time_event* event : {dueEvent_, pollEvent_}) {
                if (event != nullptr) {
                    api->time_free(event);
                }
            }
        }
    }
    cancelTimingRequest();
    stream_.reset();
    context_.reset();
}

bool PulseTickStream::startThread() {
    loop_.reset(pa_threaded_mainloop_new());
    if (!loop_) {
        return false;
    }
    pa_threaded_mainloop_set_name(loop_.get(), "skerra-tick");
    wakeUp_.reset(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    if (!wakeUp_.isValid()) {
        pa_threaded_mainloop_free(loop_.release());
        return false;
    }
    // Before the thread runs, nothing else touches the loop.
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_.get());
    wakeUpEvent_ =
        api->io_new(api, wakeUp_.get(), PA_IO_EVENT_INPUT, &PulseTickStream::woken, this);
    if (wakeUpEvent_ == nullptr || pa_threaded_mainloop_start(loop_.get()) < 0) {
        if (wakeUpEvent_ != nullptr) {
            api->io_free(wakeUpEvent_);
            wakeUpEvent_ = nullptr;
        }
        pa_threaded_mainloop_free(loop_.release());
        return false;
    }
    const Lock lock(loop_.get());
    pa_threaded_mainloop_once_unlocked(
        loop_.get(),
        [](pa_threaded_mainloop*, void* self) {
            static_cast<PulseTickStream*>(self)->raisePriority();
        },
        this);
    return true;
}

void PulseTickStream::open() {
    const State now = state_;
    if (now == State::opening || now == State::ready) {
        return;
    }
    if (!loop_ && !startThread()) {
        state_ = State::failed;
        handlers_.failed("the sound thread could not start");
        return;
    }
    // Closed or failed: the stream's thread has nothing to do, so the lock is not waited for.
    const Lock lock(loop_.get());
    cancelTimingRequest();
    if (dueEvent_ != nullptr) {
        pa_threaded_mainloop_get_api(loop_.get())->time_free(dueEvent_);
        dueEvent_ = nullptr;
    }
    pending_.clear();
    placement_.reset();
    stream_.reset();
    context_.reset();
    click_ = nullptr;
    ordersTaken_ = ordersWritten_.load();
    corked_ = false;
    state_ = State::opening;

    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Skerra");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "skerra");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "event");
    context_.reset(pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_.get()), "Skerra",
                                                properties));
    pa_proplist_free(properties);
    if (!context_) {
        fail("the sound server's client could not be made");
        return;
    }
    pa_context_set_state_callback(context_.get(), &PulseTickStream::contextChanged, this);
    // Never start a sound server of our own: without one the ticks are silent.
    if (pa_context_connect(context_.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        fail(contextError(context_.get()));
    }
}

void PulseTickStream::contextChanged(pa_context* context, void* self) {
    auto& stream = *static_cast<PulseTickStream*>(self);
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        stream.connectStream();
        return;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        stream.fail(contextError(context));
        return;
    default:
        return;
    }
}

void PulseTickStream::raisePriority() {
    // A click that waits for a busy machine to give this thread its turn is heard on the next
    // word or not at all. The thread only ever copies a few kilobytes and sleeps again, so it
    // may come before everything else; a thread it starts does not inherit that.
    sched_param parameter{};
    parameter.sched_priority = realtimePriority;
    if (sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &parameter) == 0) {
        return;
    }
    if (handlers_.priorityRefused) {
        handlers_.priorityRefused(static_cast<long>(gettid()));
    }
}

void PulseTickStream::connectStream() {
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, sampleRate, 1};
    stream_.reset(pa_stream_new(context_.get(), "Word tick", &format, nullptr));
    if (!stream_) {
        fail(contextError(context_.get()));
        return;
    }
    pa_stream_set_state_callback(stream_.get(), &PulseTickStream::streamChanged, this);
    pa_stream_set_write_callback(stream_.get(), &PulseTickStream::writable, this);
    const pa_buffer_attr buffer = bufferFor(startRequestBytes);
    requestBytes_ = startRequestBytes;
    // Corked until there is something queued to play: a stream that runs dry and is then
    // written to loses the start of what it is given.
    corked_ = true;
    if (pa_stream_connect_playback(
            stream_.get(), nullptr, &buffer,
            static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED),
            nullptr, nullptr) < 0) {
        fail(contextError(context_.get()));
    }
}

void PulseTickStream::streamChanged(pa_stream* handle, void* self) {
    auto& stream = *static_cast<PulseTickStream*>(self);
    switch (pa_stream_get_state(handle)) {
    case PA_STREAM_READY:
        stream.state_ = State::ready;
        if (stream.handlers_.ready) {
            stream.handlers_.ready();
        }
        // A click asked for while the stream was opening plays now, behind a short lead of
        // silence: waiting for the server's first request for more would hold it until the
        // silence queued on uncorking has played, far too late for its word.
        stream.serve(firstLeadFrames);
        return;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        stream.fail(contextError(pa_stream_get_context(handle)));
        return;
    default:
        return;
    }
}

void PulseTickStream::writable(pa_stream*, std::size_t bytes, void* self) {
    auto& stream = *static_cast<PulseTickStream*>(self);
    if (stream.corked_) {
        return;
    }
    // As much as the server asks for, so that it asks again only once that much has played.
    stream.queueSilence(
        TickStreamWakes::silenceFor(bytes / sizeof(float), silenceFrames, mostSilenceFrames));
    // Every wake takes the clicks asked for since the last.
    stream.serve();
}

void PulseTickStream::woken(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t,
                            void* self) {
    eventfd_t count = 0;
    eventfd_read(fd, &count);
    static_cast<PulseTickStream*>(self)->serve();
}

void PulseTickStream::serve(std::size_t leadFrames) {
    // A click asked for while the stream opens stays in its slot until it is ready.
    if (state_ != State::ready) {
        return;
    }
    do {
        // The click is taken before the wish to rest is read: a `rest()` that follows a
        // `play()` always corks the stream after the click was written, never before.
        const std::vector<float>* click = click_.exchange(nullptr);
        if (click != nullptr) {
            writeNow(*click, std::exchange(leadFrames, 0));
        }
        takeOrders();
        tidy();
        if (!warm_) {
            cork();
        } else if (corked_) {
            uncork();
        }
    } while (promiseWake() && state_ == State::ready);
}

bool PulseTickStream::promiseWake() {
    // Only a stream that plays on its own clock waits for its next wake to take a click; a
    // stream that starts or rests is woken for each one.
    const bool steady = !corked_ && requestBytes_ == steadyRequestBytes;
    std::int64_t at = 0;
    if (steady) {
        at = static_cast<std::int64_t>(pa_rtclock_now()) + TickStreamWakes::pollMicroseconds;
        if (pollEvent_ != nullptr) {
            pa_context_rttime_restart(context_.get(), pollEvent_, static_cast<pa_usec_t>(at));
        } else {
            pollEvent_ = pa_context_rttime_new(context_.get(), static_cast<pa_usec_t>(at),
                                               &PulseTickStream::polled, this);
        }
    } else if (pollEvent_ != nullptr) {
        pa_context_rttime_restart(context_.get(), pollEvent_, PA_USEC_INVALID);
    }
    // The promise is made before the ring is read again, and `give()` writes an order before
    // it reads the promise: an order given meanwhile is either taken here or wakes the thread.
    awakeBy_.store(at);
    return ordersWritten_.load() != ordersTaken_.load(std::memory_order_relaxed);
}

void PulseTickStream::polled(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    static_cast<PulseTickStream*>(self)->serve();
}

void PulseTickStream::queueSilence(std::size_t frames) {
    static const std::vector<float> silence(mostSilenceFrames, 0.0F);
    if (pa_stream_write(stream_.get(), silence.data(),
                        std::min(frames, silence.size()) * sizeof(float), nullptr, 0,
                        PA_SEEK_RELATIVE) < 0) {
        fail(contextError(context_.get()));
    }
}

void PulseTickStream::signal() {
    if (wakeUp_.isValid()) {
        eventfd_write(wakeUp_.get(), 1);
    }
}

void PulseTickStream::wake() {
    warm_ = true;
    signal();
}

void PulseTickStream::play(const std::vector<float>& samples) {
    const State now = state_;
    if (now != State::ready && now != State::opening) {
        return;
    }
    warm_ = true;
    click_ = &samples;
    signal();
}

void PulseTickStream::write(std::span<const float> samples, std::size_t leadFrames) {
    // A corked stream is started on silence first: a click that is itself the start of what
    // the server plays loses its beginning.
    if (corked_) {
        uncork();
    }
    // Written at the head of the queue, the click replaces the silence there (and the rest
    // of a click still queued): it is the next thing the server plays. Written there, it also
    // ends the queue, so it brings its own silence: a click alone would leave the stream to
    // run dry 10 ms later, unless this thread woke in time to queue more.
    clickAndSilence_.assign(leadFrames, 0.0F);
    clickAndSilence_.insert(clickAndSilence_.end(), samples.begin(), samples.end());
    clickAndSilence_.resize(clickAndSilence_.size() + silenceFrames, 0.0F);
    if (pa_stream_write(stream_.get(), clickAndSilence_.data(),
                        clickAndSilence_.size() * sizeof(float), nullptr, 0,
                        PA_SEEK_RELATIVE_ON_READ) < 0) {
        fail(contextError(context_.get()));
        return;
    }
    requestTiming();
}

void PulseTickStream::uncork() {
    // Silence after whatever is queued, so that the stream never runs dry while it plays.
    queueSilence(silenceFrames);
    release(pa_stream_cork(stream_.get(), 0, nullptr, nullptr));
    corked_ = false;
    // The stream's clock starts anew where it plays again.
    placement_.reset();
    requestTiming();
}

void PulseTickStream::askForPieces(std::uint32_t requestBytes) {
    if (requestBytes_ == requestBytes) {
        return;
    }
    requestBytes_ = requestBytes;
    const pa_buffer_attr buffer = bufferFor(requestBytes);
    release(pa_stream_set_buffer_attr(stream_.get(), &buffer, nullptr, nullptr));
}

void PulseTickStream::cork() {
    if (corked_) {
        return;
    }
    release(pa_stream_cork(stream_.get(), 1, nullptr, nullptr));
    release(pa_stream_flush(stream_.get(), nullptr, nullptr));
    corked_ = true;
    askForPieces(startRequestBytes);
    // The flush dropped any click written ahead; nothing is timed while the stream rests.
    dueAt(-1);
    pending_.clear();
    placement_.reset();
    cancelTimingRequest();
}

void PulseTickStream::playAt(const std::vector<float>& samples,
                             std::chrono::steady_clock::time_point deadline) {
    const State now = state_;
    if (now != State::ready && now != State::opening) {
        return;
    }
    warm_ = true;
    // The steady clock is the monotonic clock the sound server's times are on.
    give({&samples,
          std::chrono::duration_cast<std::chrono::microseconds>(deadline.time_since_epoch())
              .count()});
}

void PulseTickStream::withdraw() {
    give({&withdrawn, 0});
}

void PulseTickStream::give(Order order) {
    const std::size_t written = ordersWritten_.load(std::memory_order_relaxed);
    // The stream's thread takes every order within milliseconds: a full ring means it has
    // stopped, and the order would not be served anyway.
    if (written - ordersTaken_.load(std::memory_order_acquire) >= orderCapacity) {
        return;
    }
    orders_[written % orderCapacity] = order;
    ordersWritten_.store(written + 1);
    // A click far enough ahead waits for the wake the stream's thread promised; taking one
    // back cannot wait.
    if (order.samples == &withdrawn || TickStreamWakes::mustWake(order.deadline, awakeBy_.load())) {
        signal();
    }
}

void PulseTickStream::takeOrders() {
    const std::size_t written = ordersWritten_.load(std::memory_order_acquire);
    for (std::size_t taken = ordersTaken_.load(std::memory_order_relaxed); taken != written;
         ++taken) {
        const Order order = orders_[taken % orderCapacity];
        if (order.samples == &withdrawn) {
            takeBackAll();
            continue;
        }
        const bool known = std::any_of(pending_.begin(), pending_.end(), [&](const Ahead& ahead) {
            return ahead.deadline == order.deadline;
        });
        if (!known && pending_.size() < orderCapacity) {
            pending_.push_back({order.samples, order.deadline, std::nullopt});
            place(pending_.back());
        }
    }
    ordersTaken_.store(written, std::memory_order_release);
}

void PulseTickStream::place(Ahead& ahead) {
    const auto now = static_cast<std::int64_t>(pa_rtclock_now());
    switch (placement_.plan(ahead.deadline, now)) {
    case TickPlacement::Plan::place: {
        const std::int64_t frame = placement_.frameFor(ahead.deadline);
        ahead.frame = frame;
        writeAt(*ahead.samples, frame, silenceFrames);
        restoreAfter(frame);
        // Each report costs this thread a wake-up: a clock that holds needs one a second.
        if (placement_.wantsReport(now)) {
            requestTiming();
        }
        askForPieces(steadyRequestBytes);
        return;
    }
    case TickPlacement::Plan::atDeadline:
        // A playing stream gives the timing to place the click by; a resting one is woken
        // for it now, while there is time. A clock that has its reports is not asked again:
        // the click is too close to what the server reads (as while a sound server whose
        // output idled still plays ahead by seconds), the next report comes within a
        // second, and asking at once would only bring the same answer, and the next, and
        // wake this thread a thousand times a second for them.
        if (corked_ && warm_) {
            uncork();
        }
        if (placement_.wantsReport(now)) {
            requestTiming();
        }
        return;
    case TickPlacement::Plan::now:
        ahead.sounded = true;
        writeNow(*ahead.samples, 0);
        return;
    }
}

void PulseTickStream::writeNow(std::span<const float> samples, std::size_t leadFrames) {
    write(samples, leadFrames);
    restoreAfter(-1);
}

void PulseTickStream::writeAt(std::span<const float> samples, std::int64_t frame,
                              std::size_t silence) {
    clickAndSilence_.assign(samples.begin(), samples.end());
    clickAndSilence_.resize(clickAndSilence_.size() + silence, 0.0F);
    if (pa_stream_write(stream_.get(), clickAndSilence_.data(),
                        clickAndSilence_.size() * sizeof(float), nullptr,
                        frame * static_cast<std::int64_t>(sizeof(float)), PA_SEEK_ABSOLUTE) < 0) {
        fail(contextError(context_.get()));
    }
}

void PulseTickStream::restoreAfter(std::int64_t frame) {
    // In the order of their frames, so that each one's silence covers none after it. A click
    // the server has read, or is about to, is not written again (it may be kept until the
    // next wake): written behind what the server reads, its silence would cover what follows,
    // a click just written at the head among it.
    const auto now = static_cast<std::int64_t>(pa_rtclock_now());
    for (const Ahead& ahead : pending_) {
        if (ahead.frame && !ahead.sounded && *ahead.frame > frame &&
            placement_.canTakeBack(*ahead.frame, now)) {
            writeAt(*ahead.samples, *ahead.frame, silenceFrames);
        }
    }
}

void PulseTickStream::takeBackAll() {
    // One stretch of silence over every click still ahead of the server and the silence
    // written behind it: the server keeps what was written as the pieces it was given, and a
    // piece partly written over may play the rest of its samples from its start, so no piece
    // with a click in it is cut.
    const auto now = static_cast<std::int64_t>(pa_rtclock_now());
    std::optional<std::int64_t> from;
    std::int64_t to = 0;
    for (const Ahead& ahead : pending_) {
        if (ahead.frame && !ahead.sounded && placement_.canTakeBack(*ahead.frame, now)) {
            from = from.value_or(*ahead.frame);
            to = *ahead.frame + static_cast<std::int64_t>(ahead.samples->size() + silenceFrames);
        }
    }
    if (from) {
        writeAt({}, *from, static_cast<std::size_t>(to - *from));
    }
    pending_.clear();
}

void PulseTickStream::tidy() {
    const auto now = static_cast<std::int64_t>(pa_rtclock_now());
    std::erase_if(pending_, [&](const Ahead& ahead) {
        return ahead.sounded || (ahead.frame && ahead.deadline < now);
    });
    const auto waiting = std::find_if(pending_.begin(), pending_.end(),
                                      [](const Ahead& ahead) { return !ahead.frame; });
    dueAt(waiting == pending_.end() ? -1 : waiting->deadline);
}

void PulseTickStream::dueAt(std::int64_t time) {
    // A negative time disarms the timer.
    const pa_usec_t at = time < 0 ? PA_USEC_INVALID : static_cast<pa_usec_t>(time);
    if (dueEvent_ != nullptr) {
        pa_context_rttime_restart(context_.get(), dueEvent_, at);
    } else if (time >= 0) {
        dueEvent_ = pa_context_rttime_new(context_.get(), at, &PulseTickStream::due, this);
    }
}

void PulseTickStream::due(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto& stream = *static_cast<PulseTickStream*>(self);
    if (stream.state_ != State::ready) {
        stream.dueAt(-1);
        return;
    }
    // The clicks that could not be written ahead play now, the latest of them last.
    const auto now = static_cast<std::int64_t>(pa_rtclock_now());
    for (Ahead& ahead : stream.pending_) {
        if (!ahead.frame && !ahead.sounded && ahead.deadline <= now) {
            ahead.sounded = true;
            stream.writeNow(*ahead.samples, 0);
        }
    }
    stream.tidy();
}

void PulseTickStream::requestTiming() {
    if (timingRequest_ != nullptr || corked_ || !stream_) {
        return;
    }
    timingRequest_ = pa_stream_update_timing_info(stream_.get(), &PulseTickStream::timed, this);
}

void PulseTickStream::cancelTimingRequest() {
    if (timingRequest_ != nullptr) {
        pa_operation_cancel(timingRequest_);
        release(std::exchange(timingRequest_, nullptr));
    }
}

void PulseTickStream::timed(pa_stream* handle, int success, void* self) {
    auto& stream = *static_cast<PulseTickStream*>(self);
    release(std::exchange(stream.timingRequest_, nullptr));
    if (success == 0 || stream.corked_) {
        return;
    }
    const pa_timing_info* info = pa_stream_get_timing_info(handle);
    if (info == nullptr || info->read_index_corrupt != 0) {
        return;
    }
    stream.placement_.report(info->read_index / static_cast<std::int64_t>(sizeof(float)),
                             static_cast<std::int64_t>(info->sink_usec),
                             static_cast<std::int64_t>(pa_rtclock_now()));
    for (Ahead& ahead : stream.pending_) {
        if (!ahead.frame && !ahead.sounded) {
            stream.place(ahead);
        }
    }
    stream.serve();
}

void PulseTickStream::rest() {
    click_ = nullptr;
    warm_ = false;
    signal();
}

void PulseTickStream::fail(const std::string& reason) {
    if (state_ == State::failed) {
        return;
    }
    state_ = State::failed;
    click_ = nullptr;
    if (handlers_.failed) {
        handlers_.failed(reason);
    }
}

} // namespace skerra
