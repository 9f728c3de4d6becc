// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace skerra {

// The outcome of registering the reading shortcut or starting the modifier watch.
enum class ShortcutStatus {
    ok,
    // The window system refused the request: no X display, or a grab it could not make.
    windowSystemError,
    // A watcher of the modifier keys could not be installed (no XInput 2 on the display).
    notHandled,
    // Another client already holds Control–Alt–Space.
    hotKeyExists,
};

// A short English name for logs ("hot key held by another client").
constexpr const char* describe(ShortcutStatus status) {
    switch (status) {
    case ShortcutStatus::ok:
        return "ok";
    case ShortcutStatus::windowSystemError:
        return "the window system refused the request";
    case ShortcutStatus::notHandled:
        return "the modifier keys cannot be watched";
    case ShortcutStatus::hotKeyExists:
        return "another client holds the hot key";
    }
    return "unknown";
}

} // namespace skerra
