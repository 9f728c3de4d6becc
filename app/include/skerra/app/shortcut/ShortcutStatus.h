#pragma once

namespace skerra {

// The integer statuses of shortcut registration, in the values the controller logs and
// shows: 0 for success, negative for a failure.
namespace ShortcutStatus {
inline constexpr int noError = 0;
// The window system refused the request: no X display, or a grab it could not make.
inline constexpr int windowSystemError = -9868;
// A watcher of the modifier keys could not be installed (no XInput 2 on the display).
inline constexpr int notHandled = -9874;
// Another client already holds Control–Alt–Space.
inline constexpr int hotKeyExists = -9878;
} // namespace ShortcutStatus

} // namespace skerra
