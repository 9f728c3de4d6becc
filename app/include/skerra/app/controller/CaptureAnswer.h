// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CaptureFailure.h"
#include "skerra/capture/CaptureOutcome.h"
#include "skerra/capture/CapturedText.h"
#include "skerra/core/CaptureRetryError.h"

#include <variant>

namespace skerra {

// How a capture request of the application ended: a passage, the capture's failure, the
// retry budget running out, or cancellation.
using CaptureAnswer =
    std::variant<CapturedText, CaptureFailure, CaptureRetryError, CaptureCancelled>;

} // namespace skerra
