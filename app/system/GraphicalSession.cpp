// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/system/GraphicalSession.h"

#include "x11/X11Desktop.h"

#include <QByteArray>
#include <QCoreApplication>

namespace skerra::GraphicalSession {

// Returns a message for the user when no display can be used, or nullopt when nothing stands in
// the way.
std::optional<QString> missingDisplay() {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A platform such as offscreen draws without a display server, so the checks below do not
    // apply to it.
    if (!platform.isEmpty() && !platform.startsWith("xcb") && !platform.startsWith("wayland")) {
        return std::nullopt;
    }
    const QByteArray display = qgetenv("DISPLAY");
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty() && wayland.isEmpty()) {
        return QCoreApplication::translate(
            "GraphicalSession",
            "Skerra needs a graphical session, but neither DISPLAY nor WAYLAND_DISPLAY is set; "
            "start it from the desktop (--read, --read-focus, --read-clipboard, --sample and "
            "--quit reach a running Skerra without a display)");
    }
    // With no platform forced, a set WAYLAND_DISPLAY rules X11 out even when DISPLAY is set too,
    // as it is under XWayland; the X connection is then not tried.
    const bool x11 = platform.startsWith("xcb") || (platform.isEmpty() && wayland.isEmpty());
    if (x11 && !display.isEmpty() && !X11Desktop::canConnect()) {
        return QCoreApplication::translate("GraphicalSession",
                                           "Skerra needs a graphical session, but the X display "
                                           "'%1' named by DISPLAY cannot be opened")
            .arg(QString::fromLocal8Bit(display));
    }
    return std::nullopt;
}

} // namespace skerra::GraphicalSession
