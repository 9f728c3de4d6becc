// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/controller/WorkerCaptureClient.h"

#include "skerra/core/CaptureRetry.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <array>
#include <utility>

namespace skerra {

namespace {

using namespace std::chrono_literals;

// Turns capture requests into background work and posts their answers back to the application's
// thread. Pointer and text-cursor requests go through a retry loop with these pauses, whereas a
// single capture is only waited for; both paths meet in run, which registers the token, occupies a
// pool thread and queues the answer. The shared list of tokens lets the destructor cancel what is
// still pending. The pauses add up to 870 ms, which leaves 2.13 s of the 3 s budget for the
// attempts themselves.
constexpr std::array<std::chrono::nanoseconds, 3> retryDelays{120ms, 250ms, 500ms};

CaptureAnswer answerOf(CaptureOutcome outcome) {
    return std::visit([](auto&& value) -> CaptureAnswer { return std::move(value); },
                      std::move(outcome));
}

} // namespace

// The capture service and the clock are held by reference and used from pool threads, so both must
// outlive this object. With four requests running, a fifth queues in the pool and its retry loop
// starts only once a thread is free.
WorkerCaptureClient::WorkerCaptureClient(AccessibilityCapture& capture, Clock& clock)
    : capture_(capture)
    , clock_(clock) {
    // Each pointer capture waits on its own thread; cancelled ones end within a pause.
    pool_.setMaxThreadCount(4);
}

// Cancelling first keeps the wait short; the wait is needed because retry loops use this object's
// members. Answers already posted may still arrive afterwards, which works because they hold the
// receiver and the callback but not this object.
WorkerCaptureClient::~WorkerCaptureClient() {
    {
        std::lock_guard lock(mutex_);
        for (const auto& weak : running_) {
            if (auto token = weak.lock()) {
                token->cancel();
            }
        }
    }
    pool_.waitForDone();
}

void WorkerCaptureClient::capturePointer(Point point, Uuid requestID,
                                         std::shared_ptr<CancellationToken> token, QObject* context,
                                         Completion done) {
    retried(CaptureRequest{point, {}, requestID, std::nullopt, CaptureScope::automatic()},
            std::move(token), context, std::move(done));
}

void WorkerCaptureClient::captureTextCursor(Uuid requestID,
                                            std::shared_ptr<CancellationToken> token,
                                            QObject* context, Completion done) {
    // The point stays at its default because the target, set next, selects the text cursor
    // instead.
    CaptureRequest request{{}, {}, requestID, std::nullopt, CaptureScope::automatic()};
    request.target = CaptureTarget::textCursor;
    retried(request, std::move(token), context, std::move(done));
}

void WorkerCaptureClient::retried(CaptureRequest request, std::shared_ptr<CancellationToken> token,
                                  QObject* context, Completion done) {
    run(token, context, std::move(done),
        [this, request](const std::shared_ptr<CancellationToken>& shared) {
            using Outcome = CaptureRetryOutcome<CapturedText, CaptureFailure>;
            const Outcome outcome = CaptureRetry::run(
                retryDelays, pointerBudget,
                [](const CaptureFailure& failure) {
                    // These two errors may pass by themselves; any other failure is not worth
                    // another attempt.
                    return failure.error == CaptureError::unavailable ||
                           failure.error == CaptureError::positionUnavailable;
                },
                [&](std::chrono::nanoseconds remaining) {
                    CaptureRequest attemptRequest = request;
                    // Each attempt may use only what is left of the budget: after 2.6 s, the next
                    // one gets 0.4 s.
                    attemptRequest.timeout = remaining;
                    // Blocks this pool thread until the capture is done, which is why the loop
                    // must not run on the main thread.
                    const CaptureOutcome attempt = capture_.capture(attemptRequest, shared).get();
                    if (const auto* text = std::get_if<CapturedText>(&attempt)) {
                        return Outcome::success(*text);
                    }
                    if (const auto* failed = std::get_if<CaptureFailure>(&attempt)) {
                        return Outcome::failure(*failed);
                    }
                    // Neither a text nor a failure means the attempt was cancelled.
                    return Outcome::cancelled();
                },
                clock_, *shared);
            if (outcome.hasValue()) {
                return CaptureAnswer(outcome.value());
            }
            if (outcome.hasError()) {
                return CaptureAnswer(outcome.error());
            }
            if (outcome.isTimedOut()) {
                return CaptureAnswer(CaptureRetryError::timedOut);
            }
            return CaptureAnswer(CaptureCancelled{});
        });
}

void WorkerCaptureClient::captureOnce(CaptureRequest request,
                                      std::shared_ptr<CancellationToken> token, QObject* context,
                                      Completion done) {
    // Submitted on the caller's thread, so captures are requested in call order; the pool thread
    // merely waits for the result.
    auto future = capture_.capture(request, token);
    // std::function needs a copyable callable and a future can only be moved, hence the shared
    // pointer. get() may be called once, and run calls the work once.
    auto shared = std::make_shared<std::future<CaptureOutcome>>(std::move(future));
    run(token, context, std::move(done),
        [shared](const std::shared_ptr<CancellationToken>&) { return answerOf(shared->get()); });
}

void WorkerCaptureClient::run(
    std::shared_ptr<CancellationToken> token, QObject* context, Completion done,
    std::function<CaptureAnswer(const std::shared_ptr<CancellationToken>&)> work) {
    if (!token) {
        token = std::make_shared<CancellationToken>();
    }
    {
        std::lock_guard lock(mutex_);
        // Drops the tokens nobody holds any more, so the list does not grow with each request.
        std::erase_if(running_, [](const auto& weak) { return weak.expired(); });
        // Registered before the pool gets the work, so the destructor can also cancel a request
        // that has not started.
        running_.push_back(token);
    }
    QPointer<QObject> receiver(context);
    pool_.start([token, receiver, done = std::move(done), work = std::move(work)]() mutable {
        CaptureAnswer answer = work(token);
        // Posted to the application object, which outlives every receiver; the receiver
        // itself is looked at only on its own thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [receiver, done = std::move(done), answer = std::move(answer)]() mutable {
                // The check and the callback both happen on the application's thread, so the
                // context must live there, or it could be destroyed between the two.
                if (receiver) {
                    done(std::move(answer));
                }
            },
            Qt::QueuedConnection);
    });
}

} // namespace skerra
