// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/ApplicationDiagnosis.h"
#include "skerra/capture/CaptureError.h"

#include <optional>
#include <utility>

namespace skerra {

// A capture that produced nothing: why, and, where the application under the pointer could
// be looked at, what its user can do about it.
struct CaptureFailure {
    // A plain error converts, so that every step of a capture can fail with its error alone.
    CaptureFailure(CaptureError failed,
                   std::optional<ApplicationDiagnosis> diagnosed = {}) // NOLINT
        : error(failed)
        , diagnosis(std::move(diagnosed)) {}

    CaptureError error;
    std::optional<ApplicationDiagnosis> diagnosis;

    friend bool operator==(const CaptureFailure&, const CaptureFailure&) = default;
};

} // namespace skerra
