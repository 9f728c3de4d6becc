// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ModifierChord.h"

namespace skerra {

// Turns modifier and key events into actions for a chord of Control and Alt: the two alone arm it,
// activate() makes an armed chord active, and `other` or a key press then blocks it until one of
// the two is released.
ModifierChord::Action ModifierChord::flagsChanged(bool control, bool alt, bool other) {
    const bool wasActive = state == State::active;
    if (!(control && alt)) {
        state = State::idle;
        return wasActive ? Action::release : Action::cancel;
    }
    if (other) {
        state = State::blocked;
        return wasActive ? Action::release : Action::cancel;
    }
    if (state == State::idle) {
        state = State::armed;
        return Action::arm;
    }
    return Action::none;
}

ModifierChord::Action ModifierChord::keyPressed() {
    switch (state) {
    case State::idle:
        return Action::none;
    case State::armed:
    case State::blocked:
        state = State::blocked;
        return Action::cancel;
    case State::active:
        state = State::blocked;
        return Action::release;
    }
    return Action::none;
}

bool ModifierChord::activate() {
    // A chord that was blocked or let go since Action::arm cannot become active.
    if (state != State::armed) {
        return false;
    }
    state = State::active;
    return true;
}

} // namespace skerra
