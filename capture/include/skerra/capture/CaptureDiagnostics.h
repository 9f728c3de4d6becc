// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CaptureTrace.h"
#include "skerra/capture/LogSink.h"
#include "skerra/core/PreferenceStore.h"

#include <chrono>
#include <filesystem>
#include <string>

namespace skerra {

// The on-disk side of capture diagnostics: the switch, and the folder that keeps one JSON
// file per traced capture (owner-only, pruned to the newest 200 files of the last 7 days).
class CaptureDiagnostics {
public:
    static constexpr std::string_view settingKey = "recordCaptureDiagnostics";

    // Traces are saved in `folder` (created 0700 when missing); failures go to `log`.
    CaptureDiagnostics(std::filesystem::path folder, LogSink& log);

    // On only when the stored setting is the boolean true.
    static bool isEnabled(const PreferenceStore& preferences);
    // "Skerra/CaptureLogs" under $XDG_DATA_HOME, or under ~/.local/share without it.
    static std::filesystem::path defaultFolder();
    // "<requestID>-<id>.json".
    static std::string fileName(const CaptureTrace& trace);

    const std::filesystem::path& folder() const { return folder_; }

    // Writes the trace atomically as a 0600 file, then prunes; failures are logged and
    // lose only this trace.
    void save(const CaptureTrace& trace);
    // Prunes the folder when it exists; failures are logged.
    void pruneExisting();
    // Deletes the expired log files of `folder`. Throws the first failure (after trying
    // every deletion); a file that vanished meanwhile is not a failure.
    static void prune(const std::filesystem::path& folder,
                      std::chrono::system_clock::time_point now);

private:
    std::filesystem::path folder_;
    LogSink& log_;
};

} // namespace skerra
