// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/shortcut/KeyboardEvent.h"
#include "skerra/app/shortcut/ShortcutStatus.h"

#include <functional>

namespace skerra {

// The window system's side of the reading shortcut: the global hot key Control–Alt–Space
// and a passive watch of the keyboard for the bare Control–Alt chord. Events are delivered
// on the thread that created the monitor, through the callbacks, while they are set.
class ShortcutMonitor {
public:
    virtual ~ShortcutMonitor() = default;

    // Called with true when the hot key goes down and false when it comes up: one press and
    // one release per stroke, key repeat left out.
    std::function<void(bool pressed)> onHotKey;
    // Called for every modifier change and every other key press while watching.
    std::function<void(const KeyboardEvent&)> onKeyboardEvent;

    // Takes the hot key for this application. Returns the outcome; on failure
    // nothing stays grabbed. Grabbing again while grabbed succeeds and changes nothing.
    virtual ShortcutStatus grabHotKey() = 0;
    // Gives the hot key back. Harmless when it is not grabbed.
    virtual void releaseHotKey() = 0;
    // Starts watching the keyboard without taking any key from other applications.
    virtual ShortcutStatus watchModifiers() = 0;
    // Stops watching; harmless when not watching.
    virtual void stopWatchingModifiers() = 0;
};

} // namespace skerra
