// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/X11WindowLookup.h"

#include "skerra/x11/X11Display.h"
#include "skerra/x11/X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstring>
#include <memory>

namespace skerra::x11 {
namespace {

// Windows vanish between a query and the next request; such errors only mean "not this one".
constexpr auto repliesOnly = X11ErrorTrap::Flush::none;
constexpr auto flushAtEnd = X11ErrorTrap::Flush::atEnd;

// Within an error trap: a window that vanished only means "no process".
std::optional<pid_t> trappedWindowProcess(const X11ErrorTrap& trap, Display* display,
                                          Window window) {
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) {
        return std::nullopt;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    const int status = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                          &format, &count, &remaining, &raw);
    const XPointer<unsigned char> data(raw);
    if (status != Success || trap.seen() || type != XA_CARDINAL || format != 32 || count != 1 ||
        !data) {
        return std::nullopt;
    }
    // Format 32 properties arrive as an array of long, whatever the width of long.
    long value = 0;
    std::memcpy(&value, data.get(), sizeof value);
    return value > 0 ? std::optional<pid_t>(static_cast<pid_t>(value)) : std::nullopt;
}

std::optional<pid_t> windowProcess(Display* display, Window window) {
    X11ErrorTrap trap(display, flushAtEnd);
    const auto process = trappedWindowProcess(trap, display, window);
    return trap.failed() ? std::nullopt : process;
}

// The _GTK_FRAME_EXTENTS of a window (left, right, top, bottom); absent without them.
std::optional<FrameExtents> frameExtentsOf(Display* display, Window window) {
    const Atom extentsAtom = XInternAtom(display, "_GTK_FRAME_EXTENTS", True);
    if (extentsAtom == None) {
        return std::nullopt;
    }
    X11ErrorTrap trap(display, flushAtEnd);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    const int status = XGetWindowProperty(display, window, extentsAtom, 0, 4, False, XA_CARDINAL,
                                          &type, &format, &count, &remaining, &raw);
    const XPointer<unsigned char> data(raw);
    if (status != Success || trap.seen() || type != XA_CARDINAL || format != 32 || count != 4 ||
        !data) {
        return std::nullopt;
    }
    // Format 32 properties arrive as an array of long, whatever the width of long.
    long values[4] = {};
    std::memcpy(values, data.get(), sizeof values);
    for (const long value : values) {
        if (value < 0 || value > 1000) {
            return std::nullopt;
        }
    }
    return FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]),
                        static_cast<int>(values[2]), static_cast<int>(values[3])};
}

struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

std::optional<Placement> viewablePlacement(Display* display, Window window) {
    XWindowAttributes attributes;
    X11ErrorTrap trap(display, flushAtEnd);
    if (XGetWindowAttributes(display, window, &attributes) == 0 || trap.failed()) {
        return std::nullopt;
    }
    if (attributes.map_state != IsViewable || attributes.c_class == InputOnly) {
        return std::nullopt;
    }
    int rootX = 0;
    int rootY = 0;
    Window child = None;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY,
                          &child);
    if (trap.failed()) {
        return std::nullopt;
    }
    return Placement{rootX, rootY, attributes.width, attributes.height};
}

bool viewableAndContains(Display* display, Window window, int x, int y) {
    const auto placement = viewablePlacement(display, window);
    return placement && x >= placement->x && y >= placement->y &&
           x < placement->x + placement->width && y < placement->y + placement->height;
}

// The children of a window, bottom-most first.
std::pair<XPointer<Window>, unsigned int> childrenOf(Display* display, Window window) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    X11ErrorTrap trap(display, flushAtEnd);
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0 || trap.failed()) {
        return {XPointer<Window>(children), 0};
    }
    return {XPointer<Window>(children), count};
}

// The client window carrying the process: the top-level window itself, or the client inside a
// window manager's frame.
std::optional<std::pair<Window, pid_t>> processUnder(Display* display, Window window, int x, int y,
                                                     int depth) {
    if (const auto process = windowProcess(display, window)) {
        return std::pair{window, *process};
    }
    if (depth == 0) {
        return std::nullopt;
    }
    const auto [children, count] = childrenOf(display, window);
    for (unsigned int i = count; i > 0; --i) {
        const Window child = children.get()[i - 1];
        if (viewableAndContains(display, child, x, y)) {
            if (const auto process = processUnder(display, child, x, y, depth - 1)) {
                return process;
            }
        }
    }
    return std::nullopt;
}

// The client under the point found by asking the server for the topmost child at each level
// (one round trip per level, and one for the process): the top-level window, or the client
// inside its frame. Its rectangle is left unknown.
std::optional<WindowUnderPoint> topmostClient(Display* display, int x, int y) {
    const Window root = DefaultRootWindow(display);
    X11ErrorTrap trap(display, repliesOnly);
    Window current = root;
    for (int depth = 0; depth < 3; ++depth) {
        int localX = 0;
        int localY = 0;
        Window child = None;
        if (XTranslateCoordinates(display, root, current, x, y, &localX, &localY, &child) == 0 ||
            child == None || trap.seen()) {
            return std::nullopt;
        }
        current = child;
        if (const auto process = trappedWindowProcess(trap, display, current)) {
            WindowUnderPoint found;
            found.window = current;
            found.processID = *process;
            return found;
        }
    }
    return std::nullopt;
}

} // namespace

struct X11WindowLookup::Connection {
    DisplayHandle display;
};

X11WindowLookup::X11WindowLookup(std::string display)
    : displayName_(std::move(display)) {}

X11WindowLookup::~X11WindowLookup() = default;

bool X11WindowLookup::connect() {
    if (!connection_) {
        DisplayHandle opened(XOpenDisplay(displayName_.empty() ? nullptr : displayName_.c_str()));
        if (!opened) {
            return false;
        }
        connection_ = std::make_unique<Connection>(Connection{std::move(opened)});
    }
    return true;
}

LookupResult X11WindowLookup::windowUnderPoint(int x, int y) {
    if (!connect()) {
        return {std::nullopt, "cannot open the X display"};
    }
    Display* dpy = connection_->display.get();
    if (auto found = topmostClient(dpy, x, y)) {
        return {found, {}};
    }
    // The server's answer can be an input-only window without a process (some window
    // managers lay them over their clients): look at the viewable windows one by one.
    const auto [children, count] = childrenOf(dpy, DefaultRootWindow(dpy));
    for (unsigned int i = count; i > 0; --i) {
        const Window window = children.get()[i - 1];
        if (!viewableAndContains(dpy, window, x, y)) {
            continue;
        }
        const auto client = processUnder(dpy, window, x, y, 2);
        if (!client) {
            return {std::nullopt, "the window under the point has no _NET_WM_PID"};
        }
        WindowUnderPoint found;
        found.window = client->first;
        found.processID = client->second;
        if (const auto placement = viewablePlacement(dpy, client->first)) {
            found.x = placement->x;
            found.y = placement->y;
            found.width = placement->width;
            found.height = placement->height;
        }
        return {found, {}};
    }
    return {std::nullopt, "no window under the point"};
}

std::optional<WindowUnderPoint> X11WindowLookup::placement(const WindowUnderPoint& window) {
    if (!connection_) {
        return std::nullopt;
    }
    const auto where = viewablePlacement(connection_->display.get(), window.window);
    if (!where) {
        return std::nullopt;
    }
    WindowUnderPoint placed = window;
    placed.x = where->x;
    placed.y = where->y;
    placed.width = where->width;
    placed.height = where->height;
    placed.frameExtents = frameExtentsOf(connection_->display.get(), window.window);
    return placed;
}

LookupResult windowUnderPoint(int x, int y, const std::string& display) {
    X11WindowLookup lookup(display);
    return lookup.windowUnderPoint(x, y);
}

} // namespace skerra::x11
