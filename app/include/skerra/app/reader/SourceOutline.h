// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"

namespace skerra {

// The outline drawn around the captured text in the source application.
class SourceOutline {
public:
    virtual ~SourceOutline() = default;
    // `rect` in desktop coordinates (y down); a null or empty rectangle shows nothing.
    virtual void show(const Rect& rect) = 0;
};

} // namespace skerra
