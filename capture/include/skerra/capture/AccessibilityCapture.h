// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CaptureDiagnostics.h"
#include "skerra/capture/CaptureOutcome.h"
#include "skerra/capture/CaptureRecorder.h"
#include "skerra/capture/CaptureRequest.h"
#include "skerra/capture/LogSink.h"
#include "skerra/capture/ax/AccessibilityApi.h"
#include "skerra/core/CancellationToken.h"
#include "skerra/core/Clock.h"
#include "skerra/core/PreferenceStore.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace skerra {

// The capture service: turns a screen point into the passage to read. One worker thread
// runs the captures one after another, in the order they were asked for, each to its end;
// every accessibility request blocks only that thread. A caller may cancel a capture from
// any thread through its token: the capture stops sending requests and ends cancelled.
class AccessibilityCapture {
public:
    // `preferences` is read on the worker (the diagnostics switch) and must tolerate that.
    // `ownProcessID` is this program's process: its windows are never read.
    AccessibilityCapture(ax::AccessibilityApi& api, const Clock& clock,
                         const PreferenceStore& preferences, CaptureDiagnostics& diagnostics,
                         LogSink& log, std::int32_t ownProcessID);
    // Captures still queued end cancelled; a running one is cancelled and awaited.
    ~AccessibilityCapture();

    AccessibilityCapture(const AccessibilityCapture&) = delete;
    AccessibilityCapture& operator=(const AccessibilityCapture&) = delete;

    // Queues a capture. Without a token the capture cannot be cancelled.
    std::future<CaptureOutcome> capture(const CaptureRequest& request,
                                        std::shared_ptr<CancellationToken> token = {});

    // The notes of the most recent capture that ran.
    std::vector<std::string> lastDiagnostics() const;

private:
    struct Job {
        CaptureRequest request;
        std::shared_ptr<CancellationToken> token;
        std::promise<CaptureOutcome> promise;
    };

    void work();
    CaptureOutcome perform(const CaptureRequest& request, const CancellationToken& token);
    // Says, where the application under `point` can be looked at, what its user can do
    // about a pointer capture that found nothing there.
    void diagnose(CaptureFailure& failure, Point point);
    // The accessible name of the application running as `processID`, as its user knows it.
    std::u16string applicationName(std::int32_t processID);

    ax::AccessibilityApi& api_;
    const Clock& clock_;
    const PreferenceStore& preferences_;
    CaptureDiagnostics& diagnostics_;
    LogSink& log_;
    std::int32_t ownProcessID_;
    CaptureRecorder recorder_; // touched only by the worker

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> queue_;
    std::shared_ptr<CancellationToken> running_;
    std::vector<std::string> lastDiagnostics_;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace skerra
