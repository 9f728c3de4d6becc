// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace skerra::GraphicalSession {

// Why the application cannot show itself in this session, as one line for the user; none
// when a display is at hand. Asked before any application object exists: without its
// display Qt aborts with a core dump. Platforms that need no display server (offscreen, a
// framebuffer) chosen through QT_QPA_PLATFORM are taken as they are.
std::optional<QString> missingDisplay();

} // namespace skerra::GraphicalSession
