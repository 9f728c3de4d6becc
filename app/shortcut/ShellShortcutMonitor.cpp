// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/shortcut/ShellShortcutMonitor.h"

#include "skerra/app/system/ShellEye.h"

#include <utility>

namespace skerra {

// Wants one accelerator from the eye while grabbed and turns the reports for it into alternating
// press and release calls of onHotKey; down_ holds the last state passed on.
ShellShortcutMonitor::ShellShortcutMonitor(ShellEye& eye, QString accelerator)
    : eye_(eye)
    , accelerator_(std::move(accelerator)) {}

ShellShortcutMonitor::~ShellShortcutMonitor() {
    releaseHotKey();
}

ShortcutStatus ShellShortcutMonitor::grabHotKey() {
    if (grabbed_) {
        return ShortcutStatus::ok;
    }
    if (!eye_.present()) {
        return ShortcutStatus::windowSystemError;
    }
    if (!eye_.wantShortcut(accelerator_, true)) {
        eye_.wantShortcut(accelerator_, false);
        return ShortcutStatus::hotKeyExists;
    }
    grabbed_ = true;
    return ShortcutStatus::ok;
}

void ShellShortcutMonitor::releaseHotKey() {
    if (grabbed_) {
        // Cleared before the eye is called, so a report arriving during that call is dropped.
        grabbed_ = false;
        down_ = false;
        eye_.wantShortcut(accelerator_, false);
    }
}

void ShellShortcutMonitor::report(bool pressed) {
    // One press and one release per stroke, whatever the shell repeats.
    if (!grabbed_ || pressed == down_) {
        return;
    }
    // Stored before the handler runs, so a nested report compares with the new state: reports of
    // true, true, false reach it as true, false.
    down_ = pressed;
    if (onHotKey) {
        onHotKey(pressed);
    }
}

} // namespace skerra
