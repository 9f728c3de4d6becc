// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/controller/CaptureClient.h"
#include "skerra/capture/AccessibilityCapture.h"
#include "skerra/core/Clock.h"

#include <QThreadPool>
#include <chrono>
#include <mutex>
#include <vector>

namespace skerra {

// Runs requests on the capture service's serial worker. The retry loop of a pointer capture
// waits on a thread of its own, so that its pauses never hold up the worker.
class WorkerCaptureClient final : public CaptureClient {
public:
    WorkerCaptureClient(AccessibilityCapture& capture, Clock& clock);
    // Cancels every request still running and waits for their threads.
    ~WorkerCaptureClient() override;

    void capturePointer(Point point, Uuid requestID, std::shared_ptr<CancellationToken> token,
                        QObject* context, Completion done) override;
    void captureTextCursor(Uuid requestID, std::shared_ptr<CancellationToken> token,
                           QObject* context, Completion done) override;
    void captureOnce(CaptureRequest request, std::shared_ptr<CancellationToken> token,
                     QObject* context, Completion done) override;

    static constexpr std::chrono::seconds pointerBudget{3};

private:
    // The retry loop of the pointer capture around `request`, whose timeout it sets.
    void retried(CaptureRequest request, std::shared_ptr<CancellationToken> token, QObject* context,
                 Completion done);
    void run(std::shared_ptr<CancellationToken> token, QObject* context, Completion done,
             std::function<CaptureAnswer(const std::shared_ptr<CancellationToken>&)> work);

    AccessibilityCapture& capture_;
    Clock& clock_;
    QThreadPool pool_;
    std::mutex mutex_;
    std::vector<std::weak_ptr<CancellationToken>> running_;
};

} // namespace skerra
