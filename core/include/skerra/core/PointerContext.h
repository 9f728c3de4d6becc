// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"

#include <cstdint>
#include <optional>

namespace skerra {

// How a window talks to the compositor: through Xwayland, whose accessibility coordinates
// are screen coordinates as on X11, or natively, whose coordinates start at its own window.
enum class ClientKind { x11, wayland };

// A top-level window as the compositor knows it, in the compositor's layout coordinates.
struct CompositorWindow {
    // The compositor's own name for the window while it lives.
    std::uint64_t id = 0;
    std::int32_t processID = 0;
    ClientKind client = ClientKind::wayland;
    // The window's visible frame (its decorations included, their shadow not) and its whole
    // surface (shadow included).
    Rect frame;
    Rect buffer;
    friend bool operator==(const CompositorWindow&, const CompositorWindow&) = default;
};

// What the compositor says about the pointer at one moment.
struct PointerContext {
    // The pointer in layout coordinates.
    Point pointer;
    // The scale of the monitor under the pointer.
    double scale = 1;
    // True where the layout counts logical pixels (a client's pixel is a layout pixel);
    // false where it counts the monitors' physical pixels (a native client's pixel is
    // `scale` of them).
    bool logicalLayout = true;
    std::optional<CompositorWindow> window;
    friend bool operator==(const PointerContext&, const PointerContext&) = default;
};

} // namespace skerra
