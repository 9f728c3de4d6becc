// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/atspi/AtspiHandles.h"

#include <chrono>
#include <gio/gio.h>
#include <optional>

namespace skerra::atspi {

// The desktop's accessibility switch as last read, set or announced. The bus announces every
// change of the switch; the announcements are taken in when the switch is asked for, so a
// capture learns it without a request.
class AccessibilitySwitch {
public:
    AccessibilitySwitch() = default;
    ~AccessibilitySwitch();
    AccessibilitySwitch(const AccessibilitySwitch&) = delete;
    AccessibilitySwitch& operator=(const AccessibilitySwitch&) = delete;

    // Follows the announcements on `session` from now on; once only.
    void follow(GDBusConnection* session);
    // The switch as a request read or set it.
    void note(bool enabled);
    // This process turned the switch on at `when` (boot clock): it was off until then, so a
    // process that started earlier started before it went on.
    void turnedOnAt(std::chrono::nanoseconds when);
    // The boot clock's time now, as `turnedOnAt` and `startedBefore` take it.
    static std::chrono::nanoseconds now();
    // The switch as last read, set or announced; absent until it is known, and always when
    // nothing follows it.
    std::optional<bool> state();
    // Whether a process that started at `started` (boot clock) started before the switch
    // went on: false when the switch was already on then, true when it started before this
    // session saw the switch go on; absent while the switch is off or unknown, and when the
    // switch was on before this session first read it and the process is older than that.
    std::optional<bool> startedBefore(std::chrono::nanoseconds started);

private:
    static void changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parameters, gpointer self);
    static void released(gpointer self);

    // The announcements arrive on a context of their own, which only `state` iterates.
    GMainContext* context_ = nullptr;
    GObjectPtr<GDBusConnection> bus_;
    guint subscription_ = 0;
    bool subscribed_ = false;
    void record(std::optional<bool> enabled);

    std::optional<bool> enabled_;
    // When the switch was last seen on after being off or unknown (boot clock), and whether
    // it was seen going on rather than found on.
    std::optional<std::chrono::nanoseconds> onSince_;
    bool seenGoingOn_ = false;
};

} // namespace skerra::atspi
