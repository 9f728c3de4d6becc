// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/AccessibilityBus.h"

#include "skerra/capture/atspi/AtspiHandles.h"

#include <cstdlib>
#include <gio/gio.h>

namespace skerra::atspi::AccessibilityBus {

namespace {

// Checks whether the desktop's accessibility bus can be reached, and reads or sets its IsEnabled
// switch, through blocking D-Bus calls. answers() takes the address from the environment or from
// org.a11y.Bus on the session bus and proves it with a trial connection, while isEnabled() and
// setEnabled() go through the session bus alone. Nothing is kept between calls: the session
// connection is taken anew and released by its handle. Failures come back as false or an absent
// value, with a message only where the caller passes a string for it.
GObjectPtr<GDBusConnection> sessionBus(std::string* error) {
    ErrorSlot failure;
    GObjectPtr<GDBusConnection> session(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, failure.out()));
    if (!session && error != nullptr) {
        *error = "no session bus: " + failure.message();
    }
    return session;
}

bool connects(const std::string& address, std::string& error) {
    ErrorSlot failure;
    const auto flags =
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    // A connection made by address is private, unlike the shared one from g_bus_get_sync, so
    // closing it below disturbs no other user.
    const GObjectPtr<GDBusConnection> bus(g_dbus_connection_new_for_address_sync(
        address.c_str(), flags, nullptr, nullptr, failure.out()));
    if (!bus) {
        error = "the accessibility bus at " + address + " refuses: " + failure.message();
        return false;
    }
    g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
    return true;
}

} // namespace

bool answers(std::string& error, int timeoutMilliseconds) {
    // An address in the environment wins and is tried without the session bus; an empty variable
    // counts as unset.
    if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); address != nullptr && *address) {
        return connects(address, error);
    }
    const auto session = sessionBus(&error);
    if (!session) {
        return false;
    }
    ErrorSlot failure;
    const VariantPtr reply(g_dbus_connection_call_sync(
        session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
        G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, timeoutMilliseconds, nullptr,
        failure.out()));
    if (!reply) {
        error = "the accessibility bus does not answer: " + failure.message();
        return false;
    }
    const gchar* address = nullptr;
    // "&s" borrows the string from the reply, so the address may be used only while the reply
    // lives.
    g_variant_get(reply.get(), "(&s)", &address);
    if (address == nullptr || *address == '\0') {
        error = "the accessibility bus has no address";
        return false;
    }
    return connects(address, error);
}

std::optional<bool> isEnabled(int timeoutMilliseconds) {
    const auto session = sessionBus(nullptr);
    if (!session) {
        return std::nullopt;
    }
    ErrorSlot failure;
    const VariantPtr reply(g_dbus_connection_call_sync(
        session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "org.a11y.Status", "IsEnabled"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, timeoutMilliseconds, nullptr, failure.out()));
    if (!reply) {
        return std::nullopt;
    }
    // The property comes boxed in a variant. "v" hands over a reference to the inner value, which
    // VariantPtr releases; a value that is not a boolean counts as unknown, not as off.
    GVariant* boxed = nullptr;
    g_variant_get(reply.get(), "(v)", &boxed);
    const VariantPtr value(boxed);
    if (!value || !g_variant_is_of_type(value.get(), G_VARIANT_TYPE_BOOLEAN)) {
        return std::nullopt;
    }
    return g_variant_get_boolean(value.get()) != FALSE;
}

bool setEnabled(bool enabled, int timeoutMilliseconds) {
    const auto session = sessionBus(nullptr);
    if (!session) {
        return false;
    }
    ErrorSlot failure;
    const VariantPtr reply(g_dbus_connection_call_sync(
        session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled",
                      g_variant_new_boolean(enabled ? TRUE : FALSE)),
        nullptr, G_DBUS_CALL_FLAGS_NONE, timeoutMilliseconds, nullptr, failure.out()));
    // Set returns no value, so the arrival of a reply is the success.
    return reply != nullptr;
}

} // namespace skerra::atspi::AccessibilityBus
