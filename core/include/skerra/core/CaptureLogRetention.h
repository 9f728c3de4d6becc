// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/CaptureLogRecord.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skerra {

// Which capture log files are too old or too many, and how they are named.
namespace CaptureLogRetention {

// Seven days, in seconds.
inline constexpr double maximumAge = 604800;
inline constexpr std::int64_t maximumCount = 200;

// The names of the records to delete. Records are ranked newest first (a stable order, so
// equal dates keep their input order); a record is expired when its rank (from 0) is at
// least `countLimit` or when it is more than `ageLimit` seconds older than `now`. A record
// dated after `now` never expires by age. The names come in rank order.
std::vector<std::string> expired(const std::vector<CaptureLogRecord>& records,
                                 std::chrono::system_clock::time_point now,
                                 double ageLimit = maximumAge,
                                 std::int64_t countLimit = maximumCount);

// "<requestID>-<id>.json": the traces of all attempts of one request sort together.
std::string fileName(std::string_view requestID, std::string_view id);

// Whether a directory entry of this name is a capture log: its extension is exactly "json"
// (lower case). Other files never count towards the limit and are never deleted.
bool isLogFileName(std::string_view name);

} // namespace CaptureLogRetention

} // namespace skerra
