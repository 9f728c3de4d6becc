// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/app/shortcut/KeyboardEvent.h"
#include "skerra/app/timing/Scheduler.h"
#include "skerra/app/shortcut/ShortcutMonitor.h"
#include "skerra/app/timing/TimerHandle.h"
#include "skerra/core/ModifierChord.h"
#include "skerra/core/ShortcutSources.h"

#include <chrono>
#include <functional>

namespace skerra {

// Reports exactly one press and one release of the reading shortcut, whether it is held as
// the hot key Control–Alt–Space, as the bare Control–Alt chord (after Control and Alt have
// been held alone for the arming delay), or as both at once. Main thread only.
class GlobalShortcut {
public:
    static constexpr std::chrono::milliseconds armingDelay{150};

    GlobalShortcut(ShortcutMonitor& monitor, Scheduler& scheduler, std::function<void()> onPress,
                   std::function<void()> onRelease);
    ~GlobalShortcut();
    GlobalShortcut(const GlobalShortcut&) = delete;
    GlobalShortcut& operator=(const GlobalShortcut&) = delete;

    // Replaces whatever was registered: the hot key, and the chord watch when `modifiersOnly`.
    // Returns the first failing ShortcutStatus (the hot key's, then notHandled for a watch that
    // could not start) or ok. What succeeded stays registered after a failure.
    ShortcutStatus registerShortcut(bool modifiersOnly);
    // Removes everything registered and forgets what is held, without reporting a release.
    void unregister();

private:
    ShortcutStatus registerHotKey();
    void hotKeyEvent(bool pressed);
    void modifierEvent(const KeyboardEvent& event);
    void update(ShortcutSources::Source source, bool held);

    ShortcutMonitor& monitor_;
    Scheduler& scheduler_;
    std::function<void()> onPress_;
    std::function<void()> onRelease_;
    bool hotKeyRegistered_ = false;
    bool watching_ = false;
    ModifierChord modifierState_;
    ShortcutSources sources_;
    TimerHandle armingTask_;
};

} // namespace skerra
