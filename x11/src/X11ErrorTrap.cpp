// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/x11/X11ErrorTrap.h"

#include <X11/Xlib.h>
#include <mutex>

namespace skerra::x11 {
namespace {

std::once_flag installOnce;
// The handler before ours (Xlib's default, unless a library set one): errors no trap
// claims go there, as they would without us.
XErrorHandler previousHandler = nullptr;
// The innermost trap of this thread; traps link outwards.
thread_local X11ErrorTrap* innermost = nullptr;

} // namespace

struct ErrorDispatch {
    static int handle(Display* display, XErrorEvent* event);
};

int ErrorDispatch::handle(Display* display, XErrorEvent* event) {
    for (X11ErrorTrap* trap = innermost; trap != nullptr; trap = trap->outer_) {
        if (trap->display_ == display) {
            trap->pending_ = event->error_code;
            trap->last_ = event->error_code;
            return 0;
        }
    }
    return previousHandler != nullptr ? previousHandler(display, event) : 0;
}

X11ErrorTrap::X11ErrorTrap(Display* display, Flush flush)
    : display_(display)
    , flush_(flush)
    , outer_(innermost) {
    std::call_once(installOnce, [] { previousHandler = XSetErrorHandler(ErrorDispatch::handle); });
    if (flush_ == Flush::atStartAndEnd) {
        XSync(display_, False);
    }
    innermost = this;
}

X11ErrorTrap::~X11ErrorTrap() {
    if (flush_ != Flush::none) {
        XSync(display_, False);
    }
    innermost = outer_;
}

bool X11ErrorTrap::failed() {
    XSync(display_, False);
    const bool result = pending_ != 0;
    pending_ = 0;
    return result;
}

} // namespace skerra::x11
