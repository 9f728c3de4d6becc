// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Desktop.h"

#include "skerra/x11/X11Display.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <string>

namespace skerra::X11Desktop {

bool compositingManagerRunning() {
    // Without an application object, or on another platform, there is no display and the answer is
    // false.
    const auto* x11 = qGuiApp == nullptr
                          ? nullptr
                          : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 == nullptr ? nullptr : x11->display();
    if (display == nullptr) {
        return false;
    }
    // The selection is named per screen: _NET_WM_CM_S0 for screen 0.
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    return XGetSelectionOwner(display, atom) != 0;
}

// The connection is opened only for the test; the temporary handle goes at the end of the
// expression.
bool canConnect() {
    return x11::openDisplay() != nullptr;
}

} // namespace skerra::X11Desktop
