// SPDX-License-Identifier: GPL-3.0-or-later
#include "X11Desktop.h"

#include "skerra/x11/X11Display.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <limits>
#include <string>
#include <sys/socket.h>

namespace skerra::X11Desktop {

namespace {

Display* applicationDisplay() {
    const auto* x11 = qGuiApp == nullptr
                          ? nullptr
                          : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->display();
}

} // namespace

bool compositingManagerRunning() {
    Display* display = applicationDisplay();
    if (display == nullptr) {
        return false;
    }
    const std::string selection = "_NET_WM_CM_S" + std::to_string(DefaultScreen(display));
    const Atom atom = XInternAtom(display, selection.c_str(), False);
    return XGetSelectionOwner(display, atom) != 0;
}

// The connection is opened only for the test; the temporary handle goes at the end of the
// expression.
bool canConnect() {
    return x11::openDisplay() != nullptr;
}

void widenSendBuffer() {
    Display* display = applicationDisplay();
    if (display == nullptr) {
        return;
    }
    // The kernel caps the size at the system's limit (net.core.wmem_max), which an ordinary
    // process may use, and doubles it for its own bookkeeping. Where it refuses, repaints
    // only wait as before.
    const int most = std::numeric_limits<int>::max();
    setsockopt(ConnectionNumber(display), SOL_SOCKET, SO_SNDBUF, &most, sizeof most);
}

} // namespace skerra::X11Desktop
