// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CaptureTrace.h"

#include <nlohmann/json.hpp>
#include <string>

namespace skerra {

// The JSON form of capture traces: absent optionals omitted, UUIDs upper case, the
// timestamp in ISO 8601 UTC with milliseconds, points [x, y], rectangles
// [[x, y], [width, height]].
namespace CaptureTraceJson {

nlohmann::json encode(const CaptureTrace& trace);
// The file contents: `encode` written by PrettyJson.
std::string write(const CaptureTrace& trace);
// "2025-03-01T14:05:09.123Z".
std::string timestamp(std::chrono::system_clock::time_point time);

} // namespace CaptureTraceJson

} // namespace skerra
