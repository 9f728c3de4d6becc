// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CaptureScope.h"
#include "skerra/capture/CaptureTarget.h"
#include "skerra/capture/Uuid.h"
#include "skerra/core/Geometry.h"

#include <chrono>
#include <cstdint>
#include <optional>

namespace skerra {

// One capture as a caller asks for it.
struct CaptureRequest {
    Point point;                                 // accessibility screen coordinates (pointer)
    std::chrono::nanoseconds timeout{};          // the capture's whole time budget
    Uuid requestID;                              // shared by the attempts of one retry loop
    std::optional<std::int32_t> sourceProcessID; // read only this application when set
    CaptureScope scope = CaptureScope::automatic();
    CaptureTarget target = CaptureTarget::pointer; // at the text cursor, `point` is not used
};

} // namespace skerra
