// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

// Kept free of Xlib's header (and its macros), so that Qt headers may follow it.
typedef struct _XDisplay Display;

namespace skerra::x11 {

struct DisplayClose {
    void operator()(Display* display) const;
};

// A connection to the X server of its own, closed when the handle goes. Xlib connections are
// used by one thread each: every layer that talks to the server opens its own.
using DisplayHandle = std::unique_ptr<Display, DisplayClose>;

// Opens the display named `name` (nullptr: $DISPLAY); empty when there is none.
DisplayHandle openDisplay(const char* name = nullptr);

struct XFreeDeleter {
    void operator()(void* data) const;
};

// Memory that Xlib hands out and XFree takes back.
template <typename T>
using XPointer = std::unique_ptr<T, XFreeDeleter>;

} // namespace skerra::x11
