// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/ElementRole.h"

#include <algorithm>
#include <initializer_list>

namespace skerra {

// Whether `role` is one of `roles`.
inline bool isOneOf(ElementRole role, std::initializer_list<ElementRole> roles) {
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

} // namespace skerra
