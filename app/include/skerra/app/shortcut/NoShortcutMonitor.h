// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/shortcut/ShortcutMonitor.h"
#include "skerra/app/shortcut/ShortcutStatus.h"

namespace skerra {

// The shortcut monitor of a desktop where an application can neither grab keys nor watch
// the keyboard (a Wayland session): nothing is ever taken, and no event is ever delivered.
class NoShortcutMonitor final : public ShortcutMonitor {
public:
    ShortcutStatus grabHotKey() override { return ShortcutStatus::notHandled; }
    void releaseHotKey() override {}
    ShortcutStatus watchModifiers() override { return ShortcutStatus::notHandled; }
    void stopWatchingModifiers() override {}
};

} // namespace skerra
