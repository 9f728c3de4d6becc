/*
 * Finds the process that owns the topmost visible window under a screen point, over an X
 * connection opened for that one lookup. It walks the root window's children from the top of the
 * stack down, takes the first that contains the point, and searches it and its descendants there
 * for a _NET_WM_PID property. Requests that name a window run under an error trap, since the
 * window may vanish at any moment. The traps share one file-scope flag and Xlib's process-wide
 * handler, so they must not be nested or used from several threads at once.
 */
#include "X11WindowLookup.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstring>
#include <memory>

namespace skerra::x11 {
namespace {

struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayClose>;

struct XFreeDeleter {
    void operator()(void* data) const { XFree(data); }
};
template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

// Windows vanish between a query and the next request; such errors only mean "not this one".
// Xlib calls its error handler without a user pointer, so the flag lives at file scope.
bool xErrorSeen = false;
// Xlib's default handler would end the process on such an error. The return value is ignored.
int recordXError(Display*, XErrorEvent*) {
    xErrorSeen = true;
    return 0;
}

class ScopedErrorTrap {
public:
    explicit ScopedErrorTrap(Display* display)
        : display_(display)
        , previous_(XSetErrorHandler(recordXError)) {
        xErrorSeen = false;
    }
    ScopedErrorTrap(const ScopedErrorTrap&) = delete;
    ScopedErrorTrap& operator=(const ScopedErrorTrap&) = delete;
    ~ScopedErrorTrap() {
        // Errors arrive asynchronously, so pending ones are collected before the old handler
        // returns; a late one would otherwise reach that handler.
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    // Syncs first, so the answer covers every request made so far.
    bool failed() const {
        XSync(display_, False);
        return xErrorSeen;
    }

private:
    Display* display_;
    XErrorHandler previous_;
};

std::optional<pid_t> windowProcess(Display* display, Window window) {
    // With True the atom is looked up but not created; None means that no client has defined it,
    // so no window can carry the property.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
    if (pidAtom == None) {
        return std::nullopt;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* raw = nullptr;
    const ScopedErrorTrap trap(display);
    const int status = XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type,
                                          &format, &count, &remaining, &raw);
    // Takes ownership before the checks, so the early return frees the buffer too.
    const XPtr<unsigned char> data(raw);
    if (status != Success || trap.failed() || type != XA_CARDINAL || format != 32 || count != 1 ||
        !data) {
        return std::nullopt;
    }
    // Format 32 properties arrive as an array of long, whatever the width of long.
    long value = 0;
    std::memcpy(&value, data.get(), sizeof value);
    return value > 0 ? std::optional<pid_t>(static_cast<pid_t>(value)) : std::nullopt;
}

bool viewableAndContains(Display* display, Window window, int x, int y) {
    XWindowAttributes attributes;
    const ScopedErrorTrap trap(display);
    if (XGetWindowAttributes(display, window, &attributes) == 0 || trap.failed()) {
        return false;
    }
    if (attributes.map_state != IsViewable || attributes.c_class == InputOnly) {
        return false;
    }
    int rootX = 0;
    int rootY = 0;
    Window child = None;
    // The position in the attributes is relative to the parent, so the window's own origin is
    // translated to root coordinates. An origin of 100 and a width of 50 cover x from 100 to 149.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rootX, &rootY,
                          &child);
    if (trap.failed()) {
        return false;
    }
    return x >= rootX && y >= rootY && x < rootX + attributes.width &&
           y < rootY + attributes.height;
}

// The children of a window, bottom-most first.
std::pair<XPtr<Window>, unsigned int> childrenOf(Display* display, Window window) {
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    const ScopedErrorTrap trap(display);
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0 || trap.failed()) {
        return {XPtr<Window>(children), 0};
    }
    return {XPtr<Window>(children), count};
}

// The process of a top-level window, or of the client window inside a window manager's frame.
std::optional<pid_t> processUnder(Display* display, Window window, int x, int y, int depth) {
    // The window's own property comes first, then its children under the point from the top down.
    // A starting depth of 2 reaches its grandchildren.
    if (const auto process = windowProcess(display, window)) {
        return process;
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

} // namespace

// An empty display name makes Xlib use the DISPLAY environment variable.
LookupResult windowUnderPoint(int x, int y, const std::string& display) {
    const DisplayPtr connection(XOpenDisplay(display.empty() ? nullptr : display.c_str()));
    if (!connection) {
        return {std::nullopt, "cannot open the X display"};
    }
    Display* dpy = connection.get();
    const auto [children, count] = childrenOf(dpy, DefaultRootWindow(dpy));
    for (unsigned int i = count; i > 0; --i) {
        const Window window = children.get()[i - 1];
        if (!viewableAndContains(dpy, window, x, y)) {
            continue;
        }
        if (const auto process = processUnder(dpy, window, x, y, 2)) {
            // Reports the top-level window, even if the process was found on a client inside it.
            return {WindowUnderPoint{window, *process}, {}};
        }
        // The search stops here, because windows further down are covered at this point.
        return {std::nullopt, "the window under the point has no _NET_WM_PID"};
    }
    return {std::nullopt, "no window under the point"};
}

} // namespace skerra::x11
