// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/x11/X11EventData.h"

#include <X11/Xlib.h>

namespace skerra::x11 {

// Pairs XGetEventData with XFreeEventData; the event is held by reference, so it must outlive this
// object.
X11EventData::X11EventData(Display* display, XEvent& event)
    : display_(display)
    , event_(event)
    , loaded_(XGetEventData(display, &event.xcookie) != 0) {}

X11EventData::~X11EventData() {
    // Only a successful fetch leaves data to free.
    if (loaded_) {
        XFreeEventData(display_, &event_.xcookie);
    }
}

const void* X11EventData::data() const {
    return loaded_ ? event_.xcookie.data : nullptr;
}

} // namespace skerra::x11
