// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/shortcut/ShortcutMonitor.h"

#include <QString>

namespace skerra {

class CompositorEye;

// One hot key as a key binding of the compositor, through Skerra's part in it: it tells
// its presses, and its releases where it can see them. The compositor reports no keys
// beyond its bindings, so there is nothing to watch the modifiers with. Main thread.
class CompositorShortcutMonitor final : public ShortcutMonitor {
public:
    // `accelerator` in GTK notation ("<Control><Alt>space").
    CompositorShortcutMonitor(CompositorEye& eye, QString accelerator);
    ~CompositorShortcutMonitor() override;
    CompositorShortcutMonitor(const CompositorShortcutMonitor&) = delete;
    CompositorShortcutMonitor& operator=(const CompositorShortcutMonitor&) = delete;

    ShortcutStatus grabHotKey() override;
    void releaseHotKey() override;
    ShortcutStatus watchModifiers() override { return ShortcutStatus::notHandled; }
    void stopWatchingModifiers() override {}

    // The compositor's report of this monitor's accelerator.
    void report(bool pressed);
    const QString& accelerator() const { return accelerator_; }

private:
    CompositorEye& eye_;
    QString accelerator_;
    bool grabbed_ = false;
    bool down_ = false;
};

} // namespace skerra
