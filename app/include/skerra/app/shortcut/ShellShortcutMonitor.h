// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/shortcut/ShortcutMonitor.h"

#include <QString>

namespace skerra {

class ShellEye;

// One hot key as a key binding of GNOME Shell, through Skerra's extension: the shell tells
// its presses, and its releases when Control or Alt comes up. The shell reports no keys
// beyond its bindings, so there is nothing to watch the modifiers with. Main thread.
class ShellShortcutMonitor final : public ShortcutMonitor {
public:
    // `accelerator` in GTK notation ("<Control><Alt>space").
    ShellShortcutMonitor(ShellEye& eye, QString accelerator);
    ~ShellShortcutMonitor() override;
    ShellShortcutMonitor(const ShellShortcutMonitor&) = delete;
    ShellShortcutMonitor& operator=(const ShellShortcutMonitor&) = delete;

    ShortcutStatus grabHotKey() override;
    void releaseHotKey() override;
    ShortcutStatus watchModifiers() override { return ShortcutStatus::notHandled; }
    void stopWatchingModifiers() override {}

    // The shell's report of this monitor's accelerator.
    void report(bool pressed);
    const QString& accelerator() const { return accelerator_; }

private:
    ShellEye& eye_;
    QString accelerator_;
    bool grabbed_ = false;
    bool down_ = false;
};

} // namespace skerra
