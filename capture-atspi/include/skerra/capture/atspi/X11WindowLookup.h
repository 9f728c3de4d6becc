// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finds the application window under a screen point on an X11 display: the topmost viewable
// top-level window containing the point, and the process that set its _NET_WM_PID. Works with
// and without a window manager (a managed client sits inside its frame, one level down).

#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace skerra::x11 {

// The margins a client-side decorated window keeps around its visible frame for its shadow,
// as it states them (GTK's _GTK_FRAME_EXTENTS).
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

struct WindowUnderPoint {
    unsigned long window = 0; // the client window carrying _NET_WM_PID
    pid_t processID = 0;
    // The client window's rectangle in root (screen) coordinates, when asked for (a width
    // of 0 means unknown).
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Filled in with the rectangle, when the window states them.
    std::optional<FrameExtents> frameExtents;
};

struct LookupResult {
    std::optional<WindowUnderPoint> found;
    std::string error; // why nothing was found
};

// One connection to the display, kept open for many lookups. Not thread-safe: use it from one
// thread at a time.
class X11WindowLookup {
public:
    // Opens DISPLAY (the environment's when empty) on the first lookup.
    explicit X11WindowLookup(std::string display = {});
    ~X11WindowLookup();
    X11WindowLookup(const X11WindowLookup&) = delete;
    X11WindowLookup& operator=(const X11WindowLookup&) = delete;

    // Opens the display now, if it is not open yet; false when it cannot be opened.
    bool connect();
    LookupResult windowUnderPoint(int x, int y);
    // The window with its rectangle and frame extents filled in; absent when it is gone.
    std::optional<WindowUnderPoint> placement(const WindowUnderPoint& window);
    // The process of the client whose window is under the point, as the X server knows it
    // (X-Resource extension): also for windows without _NET_WM_PID, such as those of plain
    // Xt clients. One round trip more than `windowUnderPoint`; absent where the server cannot
    // tell (a client on another machine, or no such extension).
    std::optional<pid_t> clientProcess(int x, int y);

private:
    struct Connection;
    std::string displayName_;
    std::unique_ptr<Connection> connection_;
};

// A lookup through a connection of its own, opened and closed for it.
LookupResult windowUnderPoint(int x, int y, const std::string& display = {});

} // namespace skerra::x11
