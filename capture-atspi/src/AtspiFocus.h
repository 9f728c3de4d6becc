// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"

#include <optional>

namespace skerra::atspi {

// The focused element of an application: asked of the window under the pointer, else looked
// for on the chain of the element hit. Remembered for the capture.
std::optional<ax::Element> focusedElement(AtspiNode& application);

} // namespace skerra::atspi
