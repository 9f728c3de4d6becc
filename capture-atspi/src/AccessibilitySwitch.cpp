// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibilitySwitch.h"

#include <chrono>
#include <thread>
#include <time.h>

namespace skerra::atspi {

AccessibilitySwitch::~AccessibilitySwitch() {
    if (subscription_ != 0) {
        g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_);
        // The subscription lets go of this object on its context, shortly after.
        for (int i = 0; i < 50 && subscribed_; ++i) {
            if (!g_main_context_iteration(context_, FALSE)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
    }
    if (context_ != nullptr) {
        g_main_context_unref(context_);
    }
}

void AccessibilitySwitch::follow(GDBusConnection* session) {
    if (session == nullptr || subscription_ != 0) {
        return;
    }
    context_ = g_main_context_new();
    bus_.reset(G_DBUS_CONNECTION(g_object_ref(session)));
    g_main_context_push_thread_default(context_);
    subscribed_ = true;
    // Only the bus's own service speaks for the switch: another client of the session bus
    // sending the same signal is not heard.
    subscription_ = g_dbus_connection_signal_subscribe(
        session, "org.a11y.Bus", "org.freedesktop.DBus.Properties", "PropertiesChanged",
        "/org/a11y/bus", "org.a11y.Status", G_DBUS_SIGNAL_FLAGS_NONE, &AccessibilitySwitch::changed,
        this, &AccessibilitySwitch::released);
    g_main_context_pop_thread_default(context_);
    if (subscription_ == 0) {
        subscribed_ = false;
    }
}

std::chrono::nanoseconds AccessibilitySwitch::now() {
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void AccessibilitySwitch::record(std::optional<bool> enabled) {
    if (enabled == true && enabled_ != true) {
        // Found on at the first read, or seen going on (or read on again after an
        // announcement without its value, which keeps what was known of it).
        if (!enabled_.has_value() && onSince_.has_value()) {
            enabled_ = true;
            return;
        }
        seenGoingOn_ = enabled_ == false;
        onSince_ = now();
    }
    enabled_ = enabled;
}

void AccessibilitySwitch::note(bool enabled) {
    if (subscription_ != 0) {
        record(enabled);
    }
}

void AccessibilitySwitch::turnedOnAt(std::chrono::nanoseconds when) {
    // Only while it is still on, and unless it was seen going off and on again since.
    if (state() != true || (seenGoingOn_ && onSince_ && *onSince_ > when)) {
        return;
    }
    onSince_ = when;
    seenGoingOn_ = true;
}

std::optional<bool> AccessibilitySwitch::startedBefore(std::chrono::nanoseconds started) {
    if (state() != true || !onSince_) {
        return std::nullopt;
    }
    if (started >= *onSince_) {
        return false;
    }
    if (seenGoingOn_) {
        return true;
    }
    return std::nullopt;
}

std::optional<bool> AccessibilitySwitch::state() {
    if (subscription_ == 0) {
        return std::nullopt;
    }
    while (g_main_context_iteration(context_, FALSE)) {
    }
    return enabled_;
}

void AccessibilitySwitch::changed(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar*, GVariant* parameters, gpointer self) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) {
        return;
    }
    auto& watch = *static_cast<AccessibilitySwitch*>(self);
    GVariant* changedRaw = g_variant_get_child_value(parameters, 1);
    const VariantPtr changedValues(changedRaw);
    gboolean enabled = FALSE;
    if (g_variant_lookup(changedValues.get(), "IsEnabled", "b", &enabled)) {
        watch.record(enabled != FALSE);
    }
    GVariant* invalidatedRaw = g_variant_get_child_value(parameters, 2);
    const VariantPtr invalidated(invalidatedRaw);
    const gchar** names = g_variant_get_strv(invalidated.get(), nullptr);
    for (const gchar** name = names; name != nullptr && *name != nullptr; ++name) {
        if (g_strcmp0(*name, "IsEnabled") == 0) {
            // Changed without its value: read again when next asked.
            watch.enabled_.reset();
        }
    }
    g_free(static_cast<gpointer>(names));
}

void AccessibilitySwitch::released(gpointer self) {
    static_cast<AccessibilitySwitch*>(self)->subscribed_ = false;
}

} // namespace skerra::atspi
