#pragma once

typedef struct _XDisplay Display;

namespace skerra {

// Catches the X errors of the requests made while it lives, instead of letting Xlib's
// default handler end the process. Requests are asynchronous: `failed()` waits for the
// server's answers first. Main thread only; traps may not be nested.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(Display* display);
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // True when a request since construction (or the last call) failed; clears the flag.
    bool failed();
    // The error code of the last failure (BadAccess, BadValue, ...), 0 when none.
    int lastError() const;

private:
    Display* display_;
    int (*previous_)(Display*, void*);
};

} // namespace skerra
