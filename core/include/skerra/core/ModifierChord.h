// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace skerra {

// Recognises Control and Alt held alone: no other key, and none of Shift, Super or AltGr.
// The lock modifiers never count. The monitor that feeds it runs the arming delay itself
// and calls activate() when the delay has passed.
struct ModifierChord {
    enum class State {
        idle,    // Control and Alt are not both held, or the chord was reset
        armed,   // Control and Alt held with nothing else; the arming delay runs
        active,  // the chord counts as held
        blocked, // spoiled by another modifier or key until Control or Alt is released
    };

    enum class Action {
        none,
        arm,     // start the arming delay
        cancel,  // stop a pending arming delay (harmless when nothing is pending)
        release, // an active chord has ended
    };

    State state = State::idle;

    // Every change of the modifier keys: `other` is any of Shift, Super or AltGr held.
    Action flagsChanged(bool control, bool alt, bool other);
    // Every key press other than the hot key's Space.
    Action keyPressed();
    // The arming delay has passed, or the hot key was pressed on an armed chord. True when
    // the chord was armed and is now active; nothing changes otherwise.
    bool activate();

    friend bool operator==(const ModifierChord&, const ModifierChord&) = default;
};

} // namespace skerra
