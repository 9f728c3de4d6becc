// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Kept free of Xlib's header (and its macros), so that Qt headers may follow it.
typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace skerra::x11 {

// The data of one generic (XInput 2) event, fetched from the server's queue on construction
// and released when it goes out of scope.
class X11EventData {
public:
    X11EventData(Display* display, XEvent& event);
    ~X11EventData();
    X11EventData(const X11EventData&) = delete;
    X11EventData& operator=(const X11EventData&) = delete;

    // The event's data, or nullptr when the server had none for it.
    const void* data() const;

private:
    Display* display_;
    XEvent& event_;
    bool loaded_;
};

} // namespace skerra::x11
