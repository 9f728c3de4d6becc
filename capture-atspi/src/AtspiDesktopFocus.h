// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiSession.h"
#include "skerra/capture/ax/Element.h"

#include <memory>
#include <optional>

namespace skerra::atspi {

// The element holding the keyboard focus anywhere on the desktop (the system-wide
// "AXFocusedUIElement"): the element the focus tracker saw last while it is still focused;
// else the focused element of the active window of another application (one Collection
// request where the application answers it, else a bounded walk of the window); else the
// element the tracker saw last, for desktops and toolkits that mark nothing focused. Absent
// when there is none. Called with the session lock held.
std::optional<ax::Element> desktopFocus(const std::shared_ptr<AtspiSession>& session,
                                        AtspiAccessible* tracked);

} // namespace skerra::atspi
