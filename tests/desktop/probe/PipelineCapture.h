// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/AccessibilityCapture.h"
#include "skerra/capture/CaptureDiagnostics.h"
#include "skerra/capture/atspi/AtspiAccessibilityApi.h"
#include "skerra/core/BootClock.h"
#include "skerra/core/MemoryPreferenceStore.h"

#include <cstdint>
#include <filesystem>
#include <unistd.h>

// The whole capture pipeline over the AT-SPI backend, as the desktop tools run it in their
// own process: preferences in memory, nothing logged, traces in the temporary folder.
struct PipelineCapture {
    PipelineCapture()
        : api(ownProcess())
        , diagnostics(std::filesystem::temp_directory_path(), log)
        , service(api, clock, preferences, diagnostics, log, ownProcess()) {
        // As the tray application does in an X11 session.
        api.openX11AtStart();
    }

    static std::int32_t ownProcess() { return static_cast<std::int32_t>(::getpid()); }

    skerra::atspi::AtspiAccessibilityApi api;
    skerra::BootClock clock;
    skerra::MemoryPreferenceStore preferences;
    skerra::NullLogSink log;
    skerra::CaptureDiagnostics diagnostics;
    skerra::AccessibilityCapture service;
};
