#pragma once

#include "skerra/app/reader/ReaderKeys.h"

#include <functional>

namespace skerra {

// Takes the reader's keys (Space, Escape and the arrows, alone or with Alt and Shift) from
// the whole desktop while the reader is shown, without taking the keyboard focus from the
// application the user reads from. Presses with Control or Super are never taken.
class ReaderKeyGrab {
public:
    virtual ~ReaderKeyGrab() = default;

    // Starts taking the keys; true when every key could be taken. Idempotent.
    virtual bool grab() = 0;
    // Gives the keys back. Idempotent.
    virtual void release() = 0;
    virtual bool isGrabbed() const = 0;

    // Called on the main thread for each press taken while grabbed.
    std::function<void(const ReaderKeyPress&)> onKeyPress;
};

} // namespace skerra
