// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiCalls.h"
#include "skerra/capture/atspi/AtspiHandles.h"

#include <optional>
#include <vector>

namespace skerra::atspi {

// The focused object below `window`, asked in one request of an application that offers the
// Collection interface (GTK does): an empty pointer when nothing is focused there; absent when
// the application offers no Collection or does not answer, so the caller may look otherwise.
std::optional<AccessiblePtr> focusedByCollection(AtspiCalls& calls, AtspiAccessible* window);

// The children of `object`, in order and at most `limit` of them, asked in one Collection
// request that matches every child without looking below them. Absent when the object offers
// no Collection; `failed` tells a request that failed or timed out.
std::optional<std::vector<AccessiblePtr>>
childrenByCollection(AtspiCalls& calls, AtspiAccessible* object, int limit, bool& failed);

} // namespace skerra::atspi
