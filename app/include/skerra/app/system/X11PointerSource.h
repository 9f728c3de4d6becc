// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/system/PointerSource.h"

namespace skerra {

// The pointer as Qt reads it from the window system (X11: the X server's pointer, in Qt's
// logical pixels). The window under it is left to the capture's X11 lookup.
class X11PointerSource final : public PointerSource {
public:
    std::optional<PointerContext> locate() override;
};

} // namespace skerra
