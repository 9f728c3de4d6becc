// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesktopX11.h"

#include <QGuiApplication>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace skerra::testing::DesktopX11 {

namespace {

// Asks the X server directly about focus, pointer and window names, and acts as another client or
// a window manager would. The free functions borrow the connection Qt already holds, so a
// QGuiApplication on the X11 platform must exist before they are called. AltSpaceHolder opens a
// connection of its own instead, because a passive grab conflicts only with one held by a
// different client.
Display* display() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

} // namespace

unsigned long inputFocus() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display(), &focus, &revert);
    return focus;
}

unsigned long windowUnderPointer() {
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    // The child reported is a direct child of the root, so with a reparenting window manager it is
    // the frame.
    XQueryPointer(display(), DefaultRootWindow(display()), &root, &child, &rootX, &rootY, &x, &y,
                  &mask);
    return child;
}

std::string windowName(unsigned long window) {
    char* name = nullptr;
    if (XFetchName(display(), window, &name) == 0 || name == nullptr) {
        return {};
    }
    std::string result(name);
    XFree(name);
    return result;
}

void announceActiveWindow(unsigned long window) {
    Display* d = display();
    const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    const auto value = static_cast<Window>(window);
    XChangeProperty(d, DefaultRootWindow(d), active, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    // Without this the request could stay in Xlib's output buffer after the function returns.
    XSync(d, False);
}

AltSpaceHolder::AltSpaceHolder()
    : display_(XOpenDisplay(nullptr)) {
    auto* d = static_cast<Display*>(display_);
    if (d != nullptr) {
        // With and without NumLock (Mod2 on the test desktop), as a window manager would.
        for (const unsigned int locks : {0U, static_cast<unsigned int>(Mod2Mask)}) {
            XGrabKey(d, XKeysymToKeycode(d, XK_space), Mod1Mask | locks, DefaultRootWindow(d),
                     False, GrabModeAsync, GrabModeAsync);
        }
        XSync(d, False);
    }
}

AltSpaceHolder::~AltSpaceHolder() {
    if (display_ != nullptr) {
        // Closing the connection makes the server drop its passive grabs, so no XUngrabKey is
        // needed.
        XCloseDisplay(static_cast<Display*>(display_));
    }
}

} // namespace skerra::testing::DesktopX11
