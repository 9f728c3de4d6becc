/*
 * Swaps in an Xlib error handler that notes error codes in file-wide variables and puts the
 * previous one back at the end, with an XSync at each step so that errors land on the right side.
 */
#include "X11ErrorTrap.h"

#include <X11/Xlib.h>

namespace skerra {

namespace {

int trappedError = 0;
int lastTrappedError = 0;

int recordError(Display*, XErrorEvent* event) {
    trappedError = event->error_code;
    lastTrappedError = event->error_code;
    return 0;
}

using Handler = int (*)(Display*, XErrorEvent*);

} // namespace

X11ErrorTrap::X11ErrorTrap(Display* display)
    : display_(display) {
    XSync(display_, False);
    trappedError = 0;
    lastTrappedError = 0;
    previous_ = reinterpret_cast<int (*)(Display*, void*)>(XSetErrorHandler(recordError));
}

X11ErrorTrap::~X11ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(reinterpret_cast<Handler>(previous_));
}

bool X11ErrorTrap::failed() {
    XSync(display_, False);
    const bool result = trappedError != 0;
    // Only this flag is cleared; lastTrappedError stays for lastError().
    trappedError = 0;
    return result;
}

int X11ErrorTrap::lastError() const {
    return lastTrappedError;
}

} // namespace skerra
