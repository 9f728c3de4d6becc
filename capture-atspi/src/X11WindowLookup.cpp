// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/X11WindowLookup.h"

#include "skerra/x11/X11Display.h"
#include "skerra/x11/X11ErrorTrap.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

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

// The window under the point marked with WM_STATE below `window` (a window manager's frame),
// `window` itself when it is marked; absent when none is, as without a window manager.
std::optional<Window> managedClient(Display* display, Window window, int x, int y, int depth) {
    const Atom stateAtom = XInternAtom(display, "WM_STATE", True);
    if (stateAtom == None) {
        return std::nullopt;
    }
    {
        X11ErrorTrap trap(display, flushAtEnd);
        Atom type = None;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* raw = nullptr;
        const int status =
            XGetWindowProperty(display, window, stateAtom, 0, 0, False, AnyPropertyType, &type,
                               &format, &items, &remaining, &raw);
        const XPointer<unsigned char> data(raw);
        if (status == Success && !trap.seen() && type != None) {
            return window;
        }
    }
    if (depth <= 0) {
        return std::nullopt;
    }
    const auto [children, count] = childrenOf(display, window);
    for (unsigned int i = count; i > 0; --i) {
        const Window child = children.get()[i - 1];
        if (viewableAndContains(display, child, x, y)) {
            if (const auto client = managedClient(display, child, x, y, depth - 1)) {
                return client;
            }
        }
    }
    return std::nullopt;
}

// What each top-level window found lately carries as its _NET_WM_PID (nothing, for a window
// manager's frame), kept while the window lives and the property stays: its structure and
// property events are asked for before the property is read, so the server reports its end or
// a change of the property, and each lookup takes in what arrived before the answer it waited
// for. A window id freed by one client and taken by another is thus never mistaken for the
// first one.
class WindowProcesses {
public:
    explicit WindowProcesses(Display* display)
        : display_(display) {}

    // Forgets the windows whose events since the last call say they ended or changed their
    // process. Reads only what is queued already: call it after a round trip.
    void takeInEvents() {
        while (XEventsQueued(display_, QueuedAlready) > 0) {
            // Asked only with events in hand (Xlib keeps the atom once it exists).
            const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", True);
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == DestroyNotify) {
                forget(event.xdestroywindow.window);
            } else if (event.type == PropertyNotify && event.xproperty.atom == pidAtom) {
                forget(event.xproperty.window);
            }
        }
    }

    // The remembered answer for `window`: absent when it is not known.
    std::optional<std::optional<pid_t>> find(Window window) const {
        for (const auto& [known, process] : known_) {
            if (known == window) {
                return process;
            }
        }
        return std::nullopt;
    }

    // Reads the _NET_WM_PID of `window` within `trap` and remembers it, once its events are
    // asked for.
    std::optional<pid_t> read(const X11ErrorTrap& trap, Window window) {
        XSelectInput(display_, window, StructureNotifyMask | PropertyChangeMask);
        const auto process = trappedWindowProcess(trap, display_, window);
        if (trap.seen()) {
            // Gone before the request: its events were never asked for.
            return std::nullopt;
        }
        if (known_.size() >= limit) {
            stopWatching(known_.front().first);
            known_.erase(known_.begin());
        }
        known_.emplace_back(window, process);
        return process;
    }

private:
    static constexpr std::size_t limit = 16;

    void forget(Window window) {
        std::erase_if(known_, [&](const auto& entry) { return entry.first == window; });
    }

    // Its events are no longer wanted; the window may be gone by now, which only means that.
    void stopWatching(Window window) {
        X11ErrorTrap trap(display_, flushAtEnd);
        XSelectInput(display_, window, NoEventMask);
    }

    Display* display_;
    std::vector<std::pair<Window, std::optional<pid_t>>> known_;
};

// The client under the point found by asking the server for the topmost child at each level
// (one round trip per level, and one for the process of a window not seen before): the
// top-level window, or the client inside its frame. Its rectangle is left unknown.
std::optional<WindowUnderPoint> topmostClient(Display* display, WindowProcesses& processes, int x,
                                              int y) {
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
        processes.takeInEvents();
        current = child;
        const std::optional<std::optional<pid_t>> known = processes.find(current);
        if (const std::optional<pid_t> process = known ? *known : processes.read(trap, current)) {
            WindowUnderPoint found;
            found.window = current;
            found.processID = *process;
            return found;
        }
        if (trap.seen()) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace

struct X11WindowLookup::Connection {
    explicit Connection(DisplayHandle opened)
        : display(std::move(opened))
        , processes(display.get()) {}

    DisplayHandle display;
    WindowProcesses processes;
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
        connection_ = std::make_unique<Connection>(std::move(opened));
    }
    return true;
}

LookupResult X11WindowLookup::windowUnderPoint(int x, int y) {
    if (!connect()) {
        return {std::nullopt, "cannot open the X display"};
    }
    Display* dpy = connection_->display.get();
    if (auto found = topmostClient(dpy, connection_->processes, x, y)) {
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

std::optional<pid_t> X11WindowLookup::clientProcess(int x, int y) {
    if (!connect()) {
        return std::nullopt;
    }
    Display* dpy = connection_->display.get();
    int event = 0;
    int error = 0;
    if (XResQueryExtension(dpy, &event, &error) == 0) {
        return std::nullopt;
    }
    // The client's own window: the top-level itself, or under a window manager's frame the
    // window it marked with WM_STATE (the frame is the window manager's).
    const auto [children, count] = childrenOf(dpy, DefaultRootWindow(dpy));
    Window client = None;
    for (unsigned int i = count; i > 0 && client == None; --i) {
        const Window window = children.get()[i - 1];
        if (viewableAndContains(dpy, window, x, y)) {
            client = managedClient(dpy, window, x, y, 2).value_or(window);
        }
    }
    if (client == None) {
        return std::nullopt;
    }
    X11ErrorTrap trap(dpy, flushAtEnd);
    XResClientIdSpec spec{client, XRES_CLIENT_ID_PID_MASK};
    long found = 0;
    XResClientIdValue* values = nullptr;
    const int status = XResQueryClientIds(dpy, 1, &spec, &found, &values);
    std::optional<pid_t> process;
    if (status == Success && !trap.seen()) {
        for (long i = 0; i < found && !process; ++i) {
            if (XResGetClientIdType(&values[i]) == XRES_CLIENT_ID_PID &&
                XResGetClientPid(&values[i]) > 0) {
                process = XResGetClientPid(&values[i]);
            }
        }
    }
    if (values != nullptr) {
        XResClientIdsDestroy(found, values);
    }
    return process;
}

LookupResult windowUnderPoint(int x, int y, const std::string& display) {
    X11WindowLookup lookup(display);
    return lookup.windowUnderPoint(x, y);
}

} // namespace skerra::x11
