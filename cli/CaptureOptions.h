// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/CaptureScope.h"
#include "skerra/core/Geometry.h"
#include "skerra/core/PointerContext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace skerra::cli {

// The arguments of `skerra-cli capture`.
struct CaptureOptions {
    // A capture that has not finished within an hour never will.
    static constexpr double maximumTimeout = 3600;

    Point at;
    bool textCursor = false; // read at the focused element's text cursor, not at `at`
    std::optional<std::string> scenePath;
    std::optional<CaptureScope> scope;
    std::optional<std::int32_t> pid;
    std::optional<double> timeout; // seconds, above 0 and at most maximumTimeout
    std::optional<std::string> traceFolder;
    // Writes the desktop's answers to this capture into a fixture file.
    std::optional<std::string> recordPath;
    // Answers the capture from a fixture file instead of the desktop, where it was recorded.
    std::optional<std::string> fixturePath;
    // The compositor's report of the window under the point, in a Wayland session: the
    // capture takes the window from it instead of asking the X server, as Skerra does when the
    // compositor reports the pointer.
    std::optional<PointerContext> compositor;

    // The options, or the reason the arguments are not valid. Reads and touches nothing.
    static std::variant<CaptureOptions, std::string> parse(const std::vector<std::string>& args);
};

} // namespace skerra::cli
