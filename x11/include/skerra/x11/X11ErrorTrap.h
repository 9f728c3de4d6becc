// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Kept free of Xlib's header (and its macros), so that Qt headers may follow it.
typedef struct _XDisplay Display;

namespace skerra::x11 {

// Catches the X errors of the requests made on one display while it lives, instead of
// letting Xlib's default handler end the process. Xlib has one error handler per process,
// so a single dispatcher is installed once and hands each error to the innermost trap of
// the thread that reads it, for the display it came from: a window that vanished under the
// capture worker's lookup is never blamed on a key grab on the main thread. Errors with no
// trap go to the handler that was there before. Traps nest; each lives on one thread.
class X11ErrorTrap {
public:
    enum class Flush {
        // Every request inside waits for its reply, so its errors are in by the end.
        none,
        // One round trip when the trap ends, so that no late error escapes it.
        atEnd,
        // Also one when it starts, so that errors of earlier requests are not counted.
        atStartAndEnd,
    };

    explicit X11ErrorTrap(Display* display, Flush flush = Flush::atStartAndEnd);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server's answers, then: did a request since the start (or the last
    // call) fail? Clears the answer.
    bool failed();
    // The same without the round trip: for requests that already waited for their replies.
    bool seen() const { return pending_ != 0; }
    // The error code of the last failure (BadAccess, BadWindow, ...), 0 when none.
    int lastError() const { return last_; }

private:
    friend struct ErrorDispatch;

    Display* display_;
    Flush flush_;
    X11ErrorTrap* outer_;
    int pending_ = 0;
    int last_ = 0;
};

} // namespace skerra::x11
