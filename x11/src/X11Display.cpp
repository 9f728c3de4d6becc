// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/x11/X11Display.h"

#include <X11/Xlib.h>

namespace skerra::x11 {

// Ties Xlib's connections and memory to unique_ptr, which skips its deleter for null, so a failed
// open closes nothing.
void DisplayClose::operator()(Display* display) const {
    XCloseDisplay(display);
}

DisplayHandle openDisplay(const char* name) {
    return DisplayHandle(XOpenDisplay(name));
}

void XFreeDeleter::operator()(void* data) const {
    XFree(data);
}

} // namespace skerra::x11
