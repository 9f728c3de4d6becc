// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/ElementRole.h"

#include <atspi/atspi-constants.h>
#include <string>

namespace skerra::atspi {

// The accessibility port's role vocabulary for AT-SPI roles.
namespace AtspiRoles {

// The port's role of an AT-SPI role; `unknown` for every role the capture does not tell
// apart. `multiLine` is the element's multi-line state, which tells text areas from fields.
ElementRole elementRole(AtspiRole role, bool multiLine);

// `secureTextField` for password fields, `none` otherwise.
ElementSubrole elementSubrole(AtspiRole role);

// AT-SPI's own name of a role ("landmark"), read from libatspi's table without a request.
std::string name(AtspiRole role);

} // namespace AtspiRoles

} // namespace skerra::atspi
