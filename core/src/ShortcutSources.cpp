// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/ShortcutSources.h"

namespace skerra {

// Stores the new state of one source and reports a change only when isHeld() differs before and
// after, so repeating a state already stored gives none rather than a second press.
ShortcutSources::Transition ShortcutSources::set(Source source, bool held) {
    const bool heldBefore = isHeld();
    switch (source) {
    case Source::hotKey:
        hotKeyHeld = held;
        break;
    case Source::modifierChord:
        chordHeld = held;
        break;
    }
    const bool heldAfter = isHeld();
    if (!heldBefore && heldAfter) {
        return Transition::press;
    }
    if (heldBefore && !heldAfter) {
        return Transition::release;
    }
    return Transition::none;
}

} // namespace skerra
