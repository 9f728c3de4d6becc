// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/AccessibilityCapture.h"

#include "skerra/capture/CapturePipeline.h"
#include "skerra/capture/ElementAccess.h"
#include "skerra/capture/TextCursorCapture.h"
#include "skerra/capture/ax/BackendNotes.h"

namespace skerra {

// Runs captures one at a time on a worker thread owned by the object. capture() puts a job with a
// token and a promise in the queue, work() takes jobs in order, and perform() chooses the pointer
// or text-cursor strategy, names or diagnoses the result, then logs and saves the trace. mutex_
// guards the queue, the stop flag, the running token and the last notes, while recorder_ is used
// from the worker without it. The thread starts inside this constructor, so whatever work()
// touches must be declared in the class before worker_.
AccessibilityCapture::AccessibilityCapture(ax::AccessibilityApi& api, const Clock& clock,
                                           const PreferenceStore& preferences,
                                           CaptureDiagnostics& diagnostics, LogSink& log,
                                           std::int32_t ownProcessID)
    : api_(api)
    , clock_(clock)
    , preferences_(preferences)
    , diagnostics_(diagnostics)
    , log_(log)
    , ownProcessID_(ownProcessID)
    , worker_([this] { work(); }) {}

// Cancels the running capture and waits for the worker, which still answers the jobs left in the
// queue. The flag is set under the lock so that the worker cannot miss it between testing its
// condition and going to sleep.
AccessibilityCapture::~AccessibilityCapture() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        if (running_) {
            running_->cancel();
        }
    }
    wake_.notify_all();
    worker_.join();
}

std::future<CaptureOutcome>
AccessibilityCapture::capture(const CaptureRequest& request,
                              std::shared_ptr<CancellationToken> token) {
    // Later code dereferences the token unchecked, so a caller that passes none gets a private
    // one, which the destructor can still cancel.
    if (!token) {
        token = std::make_shared<CancellationToken>();
    }
    Job job{request, std::move(token), {}};
    // The future must be taken before the job, and the promise in it, moves into the queue.
    std::future<CaptureOutcome> result = job.promise.get_future();
    {
        const std::lock_guard lock(mutex_);
        // Once stopping has begun the worker may already have left its loop, so the promise is
        // settled here; a queued job might leave the caller waiting.
        if (stopping_) {
            job.promise.set_value(CaptureCancelled{});
            return result;
        }
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    return result;
}

std::vector<std::string> AccessibilityCapture::lastDiagnostics() const {
    const std::lock_guard lock(mutex_);
    return lastDiagnostics_;
}

void AccessibilityCapture::work() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait ends with an empty queue only when stopping. With two jobs left at that
            // moment, the loop runs twice more, cancels both tokens and settles both promises
            // before it returns.
            if (queue_.empty()) {
                return;
            }
            job = std::move(queue_.front());
            queue_.pop_front();
            if (stopping_) {
                job.token->cancel();
            }
            // Shared with the destructor, which cancels the capture through it; cleared again
            // under the lock once the capture is over.
            running_ = job.token;
        }
        CaptureOutcome outcome = CaptureCancelled{};
        // A capture cancelled before it starts ends at once, without a log line or trace.
        if (!job.token->isCancelled()) {
            outcome = perform(job.request, *job.token);
        }
        {
            const std::lock_guard lock(mutex_);
            running_.reset();
        }
        job.promise.set_value(std::move(outcome));
    }
}

// Gives an empty string when the title cannot be read or is not text, so a missing name does not
// spoil a capture that succeeded.
std::u16string AccessibilityCapture::applicationName(std::int32_t processID) {
    const ax::ValueAnswer title =
        api_.attributeValue(api_.applicationElement(processID), ax::Attribute::title);
    if (title.status != ax::Statuses::success || !title.value) {
        return {};
    }
    const auto* name = std::get_if<std::u16string>(&*title.value);
    return name != nullptr ? *name : std::u16string();
}

void AccessibilityCapture::diagnose(CaptureFailure& failure, Point point) {
    if (failure.error != CaptureError::unavailable && failure.error != CaptureError::permission) {
        return;
    }
    failure.diagnosis =
        ApplicationDiagnoses::diagnose(failure.error, api_.applicationFactsAt(point));
    if (failure.diagnosis) {
        recorder_.note(
            "diagnosis=" + std::string(ApplicationDiagnoses::name(failure.diagnosis->kind)) + " (" +
            failure.diagnosis->name + ")");
    }
}

CaptureOutcome AccessibilityCapture::perform(const CaptureRequest& request,
                                             const CancellationToken& token) {
    const std::chrono::nanoseconds start = clock_.now();
    recorder_.begin(CaptureDiagnostics::isEnabled(preferences_), request.requestID, request.point,
                    std::chrono::system_clock::now());
    // Stays the answer if a strategy throws before it returns an outcome.
    CaptureOutcome outcome = CaptureError::unavailable;
    try {
        // The deadline counts from the start of perform(), not from the request: time spent in the
        // queue is not charged. Starting at 10 s with a timeout of 2 s, it falls at 12 s.
        ElementAccess access(api_, clock_, token, start + request.timeout, recorder_);
        if (request.target == CaptureTarget::textCursor) {
            TextCursorCapture textCursor(access, ownProcessID_);
            outcome = textCursor.run(request);
        } else {
            CapturePipeline pipeline(access, ownProcessID_);
            outcome = pipeline.run(request);
        }
        if (auto* text = std::get_if<CapturedText>(&outcome); text && !token.isCancelled()) {
            text->applicationName = applicationName(text->processID);
        }
        // The diagnosis looks up the application at the request's point, so it is made only for a
        // pointer capture that names no source process.
        if (auto* failed = std::get_if<CaptureFailure>(&outcome);
            failed && request.target == CaptureTarget::pointer && !request.sourceProcessID &&
            !token.isCancelled()) {
            diagnose(*failed, request.point);
        }
    } catch (const std::exception& error) {
        // A fault of this program, not of the other application: the capture fails plainly.
        log_.write(LogSink::Level::error, "accessibility",
                   std::string("AX capture failed: ") + error.what());
    }

    // Taken before the notes are joined, so that the backend's own notes reach the log line, the
    // trace and lastDiagnostics().
    if (auto* backend = dynamic_cast<ax::BackendNotes*>(&api_)) {
        for (std::string& note : backend->takeNotes()) {
            recorder_.note("backend: " + std::move(note));
        }
    }
    std::string joined;
    for (const std::string& note : recorder_.notes()) {
        joined += (joined.empty() ? "" : "; ") + note;
    }
    log_.write(LogSink::Level::info, "accessibility", "AX capture: " + joined);
    const double elapsed = static_cast<double>((clock_.now() - start).count()) / 1e6;
    const std::optional<CaptureTrace> trace = recorder_.finish(elapsed, token.isCancelled());
    {
        // Stored before the promise is settled, so a caller woken by its future already finds the
        // notes of that capture, or of a later one.
        const std::lock_guard lock(mutex_);
        lastDiagnostics_ = recorder_.notes();
    }
    if (trace) {
        diagnostics_.save(*trace);
    }
    return outcome;
}

} // namespace skerra
