// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiCalls.h"
#include "skerra/capture/atspi/AtspiHandles.h"

#include <optional>

namespace skerra::atspi {

// The focused object below `window`, asked in one request of an application that offers the
// Collection interface (GTK does): an empty pointer when nothing is focused there; absent when
// the application offers no Collection or does not answer, so the caller may look otherwise.
std::optional<AccessiblePtr> focusedByCollection(AtspiCalls& calls, AtspiAccessible* window);

} // namespace skerra::atspi
