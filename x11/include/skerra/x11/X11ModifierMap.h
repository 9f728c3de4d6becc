// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

// Kept free of Xlib's header (and its macros), so that Qt headers may follow it.
typedef struct _XDisplay Display;

namespace skerra::x11 {

// The server's modifier map read once: which modifier bits (ShiftMask ... Mod5Mask) each
// key code sets.
class X11ModifierMap {
public:
    explicit X11ModifierMap(Display* display);

    std::uint8_t bitsOf(unsigned char keycode) const { return bits_[keycode]; }
    // The modifier bits of the key that produces `symbol`, 0 when it sets none (or the
    // keyboard has no such key).
    unsigned int maskOf(Display* display, unsigned long keysym) const;

private:
    std::array<std::uint8_t, 256> bits_{};
};

} // namespace skerra::x11
