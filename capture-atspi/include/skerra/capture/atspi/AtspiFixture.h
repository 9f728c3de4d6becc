// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"
#include "skerra/core/PointerContext.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

namespace skerra::atspi {

// One capture as the desktop answered it: where it was asked, and every request the AT-SPI
// backend sent to libatspi and the X server with its reply, in order
// (AtspiAccessibilityApi::takeRecording). AtspiAccessibilityApi::replaying answers the same
// capture from it with no desktop. The file is JSON:
//   {"at": [x, y], "textCursor": false, "calls": [{"call", "object", "args", "reply"}, ...]}
// A capture in a Wayland session also keeps the compositor's report of the window under the
// pointer, "compositor" (see PointerContextJson); without it, the capture was in an X11
// session, where the X server is asked for the window.
struct AtspiFixture {
    Point at;
    bool textCursor = false; // read at the focused element's text cursor, not at `at`
    nlohmann::json calls = nlohmann::json::array();
    std::optional<PointerContext> compositor = std::nullopt;

    // The fixture in `path`, or why it cannot be read, in one line naming the file. The calls
    // themselves are checked when they are replayed.
    static std::variant<AtspiFixture, std::string> read(const std::filesystem::path& path);
    // Writes the fixture to `path` (replacing it); the reason when it cannot.
    std::optional<std::string> write(const std::filesystem::path& path) const;
};

} // namespace skerra::atspi
