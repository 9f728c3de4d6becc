/*
 * Connects to the session bus and asks it for the accessibility bus's address, reporting only
 * whether an answer came and, if not, which of the two steps failed.
 */
#include "AccessibilityBus.h"

#include "AtspiHandles.h"

#include <gio/gio.h>

namespace skerra::atspi {

bool accessibilityBusAnswers(std::string& error, int timeoutMilliseconds) {
    ErrorSlot failure;
    const GObjectPtr<GDBusConnection> session(
        g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, failure.out()));
    if (!session) {
        error = "no session bus: " + failure.message();
        return false;
    }
    // The timeout covers this call, not the connection above. A reply that is not a single string
    // counts as a failure.
    const VariantPtr reply(g_dbus_connection_call_sync(
        session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", nullptr,
        G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, timeoutMilliseconds, nullptr,
        failure.out()));
    if (!reply) {
        error = "the accessibility bus does not answer: " + failure.message();
        return false;
    }
    return true;
}

} // namespace skerra::atspi
