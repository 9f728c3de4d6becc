// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/controller/CaptureAnswer.h"
#include "skerra/capture/CaptureRequest.h"
#include "skerra/capture/Uuid.h"
#include "skerra/core/CancellationToken.h"
#include "skerra/core/Geometry.h"

#include <functional>
#include <memory>

class QObject;

namespace skerra {

// The capture service as the controller uses it: requests made on the main thread, answers
// delivered there through `done`, as a queued call on `context` that is dropped when
// `context` is gone. Every request ends with exactly one answer, a cancelled one included.
class CaptureClient {
public:
    using Completion = std::function<void(CaptureAnswer)>;

    virtual ~CaptureClient() = default;

    // The pointer capture: an automatic capture at `point`, retried while the error may
    // pass (unavailable, positionUnavailable) after 0.12 s, 0.25 s and 0.5 s, within 3 s.
    virtual void capturePointer(Point point, Uuid requestID,
                                std::shared_ptr<CancellationToken> token, QObject* context,
                                Completion done) = 0;
    // The capture at the text cursor: the selection or caret of the focused text element,
    // no pointer involved, retried like the pointer capture.
    virtual void captureTextCursor(Uuid requestID, std::shared_ptr<CancellationToken> token,
                                   QObject* context, Completion done) = 0;
    // One capture, no retry (scope and context changes).
    virtual void captureOnce(CaptureRequest request, std::shared_ptr<CancellationToken> token,
                             QObject* context, Completion done) = 0;
};

} // namespace skerra
