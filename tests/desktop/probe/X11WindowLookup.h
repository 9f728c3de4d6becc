#pragma once

// Finds the application window under a screen point on an X11 display: the topmost viewable
// top-level window containing the point, and the process that set its _NET_WM_PID. Works with
// and without a window manager (a managed client sits inside its frame, one level down).

#include <optional>
#include <string>
#include <sys/types.h>

namespace skerra::x11 {

struct WindowUnderPoint {
    unsigned long window = 0;
    pid_t processID = 0;
};

struct LookupResult {
    std::optional<WindowUnderPoint> found;
    std::string error; // why nothing was found
};

// Opens DISPLAY (the environment's when empty) for the one lookup.
LookupResult windowUnderPoint(int x, int y, const std::string& display = {});

} // namespace skerra::x11
