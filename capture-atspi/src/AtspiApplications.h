// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace skerra::atspi {

// Application elements: one node per process, its root object found on first use.

// The application element of a process; this process's own is unreachable.
NodePtr applicationNode(const std::shared_ptr<AtspiSession>& session, std::int32_t processID);
// The application's root object, found on first use; `refresh` looks it up again.
AtspiAccessible* applicationObject(AtspiNode& node, bool refresh = false);
// The application's top-level windows; an application that does not answer is not asked
// twice. With `enough`, the windows after the first one it accepts are not asked for.
Read<std::vector<ax::Element>> windows(AtspiNode& application,
                                       const std::function<bool(const ax::Element&)>& enough = {});

} // namespace skerra::atspi
