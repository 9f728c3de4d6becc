// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/x11/X11ModifierMap.h"

#include <X11/Xlib.h>
#include <memory>

namespace skerra::x11 {
namespace {

// Inverts the server's table, one row of key codes per modifier, into bits per key code, which
// maskOf then reads.
struct ModifierMapFree {
    void operator()(XModifierKeymap* map) const { XFreeModifiermap(map); }
};

} // namespace

X11ModifierMap::X11ModifierMap(Display* display) {
    const std::unique_ptr<XModifierKeymap, ModifierMapFree> map(XGetModifierMapping(display));
    if (!map) {
        // All bits stay zero, so every lookup gives 0.
        return;
    }
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int slot = 0; slot < map->max_keypermod; ++slot) {
            // Rows lie end to end: with max_keypermod 4, modifier 2, slot 1 is entry 9, whose key
            // gains bit 4.
            const KeyCode code = map->modifiermap[modifier * map->max_keypermod + slot];
            // Zero marks an unused slot.
            if (code != 0) {
                bits_[code] |= static_cast<std::uint8_t>(1U << modifier);
            }
        }
    }
}

unsigned int X11ModifierMap::maskOf(Display* display, unsigned long keysym) const {
    const KeyCode code = XKeysymToKeycode(display, keysym);
    return code != 0 ? bits_[code] : 0U;
}

} // namespace skerra::x11
