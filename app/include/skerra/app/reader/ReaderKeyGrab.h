// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/reader/ReaderKeys.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace skerra {

// Lends the reader the desktop's keys (Space, Escape and the arrows, alone or with Alt and
// Shift) while the reader is shown, without taking the keyboard focus from the application
// the user reads from. Presses with Control or Super are never taken.
//
// The keys are only borrowed: while the reader is shown the grab watches the desktop and
// gives them back by itself as soon as the user turns to another window, by a pointer press
// outside the reader's windows, by typing a key that is not the reader's (that key reaches
// its application as usual), or by another window becoming active. A press inside one of
// the reader's windows takes them again.
class ReaderKeyGrab {
public:
    virtual ~ReaderKeyGrab() = default;

    // Takes the keys and starts watching the desktop; true when every key could be taken.
    // Idempotent.
    virtual bool grab() = 0;
    // Gives the keys back and stops watching. Idempotent.
    virtual void release() = 0;
    // Whether the keys are taken now (false after the grab gave them back by itself).
    virtual bool isGrabbed() const = 0;

    // Called on the main thread for each press taken while grabbed.
    std::function<void(const ReaderKeyPress&)> onKeyPress;
    // The reader's own top-level windows as the window system names them (the panel, an
    // open settings popover).
    std::function<std::vector<std::uintptr_t>()> readerWindows;
    // Called for each pointer button press anywhere on the desktop while watching, with the
    // reader window it landed in, 0 when it landed outside them. Wheel turns do not count.
    std::function<void(std::uintptr_t readerWindow)> onPointerPress;
};

} // namespace skerra
