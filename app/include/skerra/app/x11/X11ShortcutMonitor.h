// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/shortcut/ShortcutMonitor.h"

#include <memory>

namespace skerra {

// The reading shortcut on an X11 display, through a connection of the monitor's own whose
// events the Qt event loop of the creating thread dispatches.
//
// The hot key is a passive grab of Control+Alt+Space on the root window, made for every
// combination of the lock modifiers (CapsLock, and NumLock and ScrollLock as the modifier map
// places them) so that a lit lock key does not hide the shortcut. Its release is matched by
// key code, since Control and Alt usually come up first; key repeat is left out.
//
// The modifier watch selects XInput 2 raw key events on the root window: it sees every key
// without grabbing any, so other applications keep receiving them all.
class X11ShortcutMonitor final : public ShortcutMonitor {
public:
    // The key held with Control and Alt: Space for reading under the pointer, Enter (Return)
    // for reading at the text cursor.
    enum class Key { space, enter };

    // Connects to `displayName`, or to $DISPLAY when null. Without a display every request
    // answers ShortcutStatus::windowSystemError (or notHandled for the modifier watch).
    explicit X11ShortcutMonitor(const char* displayName = nullptr, Key key = Key::space);
    ~X11ShortcutMonitor() override;
    X11ShortcutMonitor(const X11ShortcutMonitor&) = delete;
    X11ShortcutMonitor& operator=(const X11ShortcutMonitor&) = delete;

    bool isConnected() const;

    ShortcutStatus grabHotKey() override;
    void releaseHotKey() override;
    ShortcutStatus watchModifiers() override;
    void stopWatchingModifiers() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace skerra
