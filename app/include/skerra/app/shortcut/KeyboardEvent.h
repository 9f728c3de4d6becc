// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace skerra {

// One keyboard fact seen by the modifier watcher: either the held modifiers changed, or a
// key other than a modifier went down. `other` is any of Shift, Super or AltGr held; the
// lock modifiers never count.
struct KeyboardEvent {
    enum class Kind { modifiersChanged, keyDown };

    Kind kind = Kind::modifiersChanged;
    bool control = false;
    bool alt = false;
    bool other = false;
    bool isSpace = false; // keyDown only

    friend bool operator==(const KeyboardEvent&, const KeyboardEvent&) = default;
};

} // namespace skerra
