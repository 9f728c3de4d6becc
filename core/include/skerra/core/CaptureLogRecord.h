// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <string>

namespace skerra {

// One capture log file as the retention rule sees it. The name is the file name as the
// file system gives it (bytes, not necessarily UTF-8), so it can be handed back unchanged
// for deletion.
struct CaptureLogRecord {
    std::string name;
    std::chrono::system_clock::time_point modified;

    // The date given to a file whose modification date cannot be read: older than any real
    // file, so it is the first to go.
    static constexpr std::chrono::system_clock::time_point distantPast() {
        return std::chrono::system_clock::time_point::min();
    }

    friend bool operator==(const CaptureLogRecord&, const CaptureLogRecord&) = default;
};

} // namespace skerra
