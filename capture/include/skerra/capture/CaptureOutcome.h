// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CaptureFailure.h"
#include "skerra/capture/CapturedText.h"

#include <variant>

namespace skerra {

// A capture that was cancelled before it could end.
struct CaptureCancelled {
    friend bool operator==(const CaptureCancelled&, const CaptureCancelled&) = default;
};

// How a capture ended: a passage, the error that explains why there is none, or
// cancellation.
using CaptureOutcome = std::variant<CapturedText, CaptureFailure, CaptureCancelled>;

} // namespace skerra
