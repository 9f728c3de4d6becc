// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace skerra {

// Merges the two ways of holding the reading shortcut (the Control–Alt–Space hot key and
// the bare Control–Alt chord) into one held signal: a press when the first of them starts,
// a release when the last of them ends.
struct ShortcutSources {
    enum class Source { hotKey, modifierChord };
    enum class Transition { none, press, release };

    bool hotKeyHeld = false;
    bool chordHeld = false;

    bool isHeld() const { return hotKeyHeld || chordHeld; }

    // Stores whether `source` is held and reports the edge of the merged signal.
    Transition set(Source source, bool held);

    // Whether a key event is part of the hot key: Space with Control and Alt held.
    static bool belongsToSpaceShortcut(bool isSpace, bool control, bool alt) {
        return isSpace && control && alt;
    }

    friend bool operator==(const ShortcutSources&, const ShortcutSources&) = default;
};

} // namespace skerra
