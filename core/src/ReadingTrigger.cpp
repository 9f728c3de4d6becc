// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ReadingTrigger.h"

namespace skerra {

// Turns a press and its release into one action each: the first press stores its mode in heldMode,
// and later presses return none until release() or reset() clears it.
ReadingTrigger::Action ReadingTrigger::press(Mode mode, bool readerVisible, bool capturePending) {
    if (heldMode) {
        return Action::none();
    }
    heldMode = mode;
    pinned = false;
    if (mode == Mode::hold) {
        return Action::read(true);
    }
    if (readerVisible) {
        return Action::dismiss();
    }
    return capturePending ? Action::none() : Action::read(false);
}

ReadingTrigger::Action ReadingTrigger::release() {
    const Action action = releaseWouldDismiss() ? Action::dismiss() : Action::none();
    reset();
    return action;
}

void ReadingTrigger::pin() {
    // With no press held, or one in another mode, this clears the pin.
    pinned = heldMode == Mode::hold;
}

void ReadingTrigger::reset() {
    heldMode.reset();
    pinned = false;
}

} // namespace skerra
