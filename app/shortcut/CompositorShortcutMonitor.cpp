// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/app/shortcut/CompositorShortcutMonitor.h"

#include "skerra/app/system/CompositorEye.h"

#include <utility>

namespace skerra {

// Asks the eye for one accelerator and passes reported presses and releases on to onHotKey, but
// only between a successful grabHotKey() and releaseHotKey(), which the destructor also runs.
CompositorShortcutMonitor::CompositorShortcutMonitor(CompositorEye& eye, QString accelerator)
    : eye_(eye)
    , accelerator_(std::move(accelerator)) {}

CompositorShortcutMonitor::~CompositorShortcutMonitor() {
    releaseHotKey();
}

ShortcutStatus CompositorShortcutMonitor::grabHotKey() {
    if (grabbed_) {
        return ShortcutStatus::ok;
    }
    if (!eye_.present()) {
        return ShortcutStatus::windowSystemError;
    }
    if (!eye_.wantShortcut(accelerator_, true)) {
        // grabbed_ is still false here, so a later releaseHotKey() would skip this call; the
        // refused wish is taken back at once.
        eye_.wantShortcut(accelerator_, false);
        return ShortcutStatus::hotKeyExists;
    }
    grabbed_ = true;
    return ShortcutStatus::ok;
}

void CompositorShortcutMonitor::releaseHotKey() {
    if (grabbed_) {
        grabbed_ = false;
        // A key held at this point gets no closing report; a stale true would swallow the first
        // press after the next grab.
        down_ = false;
        eye_.wantShortcut(accelerator_, false);
    }
}

void CompositorShortcutMonitor::report(bool pressed) {
    // One press and one release per stroke, whatever the compositor repeats.
    if (!grabbed_ || pressed == down_) {
        return;
    }
    down_ = pressed;
    if (onHotKey) {
        onHotKey(pressed);
    }
}

} // namespace skerra
