// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/PointerContext.h"

#include <optional>

namespace skerra {

// Where the pointer is, as whoever can see it tells: the X server itself, or, in a Wayland
// session, the compositor through Skerra's extension. Main thread.
class PointerSource {
public:
    virtual ~PointerSource() = default;

    // The pointer now, with the window under it where the source knows it (the X11 source
    // leaves the window to the capture's own lookup); none when the source cannot tell.
    virtual std::optional<PointerContext> locate() = 0;
};

} // namespace skerra
