// SPDX-License-Identifier: GPL-3.0-or-later
#include "PipelinedExtents.h"

#include <algorithm>
#include <dbus/dbus.h>
#include <memory>

namespace skerra::atspi {

namespace {

struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
struct PendingUnref {
    void operator()(DBusPendingCall* pending) const { dbus_pending_call_unref(pending); }
};
using MessagePtr = std::unique_ptr<DBusMessage, MessageUnref>;
using PendingPtr = std::unique_ptr<DBusPendingCall, PendingUnref>;

std::optional<AtspiRect> extentsOf(DBusMessage* reply) {
    if (reply == nullptr || dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
        return std::nullopt;
    }
    dbus_int32_t x = 0;
    dbus_int32_t y = 0;
    dbus_int32_t width = 0;
    dbus_int32_t height = 0;
    if (!dbus_message_get_args(reply, nullptr, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y,
                               DBUS_TYPE_INT32, &width, DBUS_TYPE_INT32, &height,
                               DBUS_TYPE_INVALID)) {
        return std::nullopt;
    }
    return AtspiRect{x, y, width, height};
}

} // namespace

std::vector<std::optional<AtspiRect>> pipelinedCharacterExtents(AtspiAccessible* object,
                                                                const std::vector<int>& offsets,
                                                                AtspiCoordType type,
                                                                int timeoutMilliseconds) {
    std::vector<std::optional<AtspiRect>> boxes(offsets.size());
    AtspiApplication* application = object != nullptr ? object->parent.app : nullptr;
    const char* path = object != nullptr ? object->parent.path : nullptr;
    if (application == nullptr || application->bus_name == nullptr || path == nullptr) {
        return boxes;
    }
    DBusConnection* connection =
        application->bus != nullptr ? application->bus : atspi_get_a11y_bus();
    if (connection == nullptr) {
        return boxes;
    }
    // A few hundred at a time: the bus limits the answers one connection may await.
    constexpr std::size_t inFlight = 256;
    for (std::size_t first = 0; first < offsets.size(); first += inFlight) {
        const std::size_t last = std::min(offsets.size(), first + inFlight);
        std::vector<PendingPtr> pending;
        pending.reserve(last - first);
        for (std::size_t i = first; i < last; ++i) {
            const MessagePtr call(dbus_message_new_method_call(
                application->bus_name, path, "org.a11y.atspi.Text", "GetCharacterExtents"));
            DBusPendingCall* sent = nullptr;
            const dbus_int32_t at = offsets[i];
            const dbus_uint32_t coordinates = type;
            if (call &&
                dbus_message_append_args(call.get(), DBUS_TYPE_INT32, &at, DBUS_TYPE_UINT32,
                                         &coordinates, DBUS_TYPE_INVALID) &&
                dbus_connection_send_with_reply(connection, call.get(), &sent,
                                                timeoutMilliseconds)) {
                pending.emplace_back(sent);
            } else {
                pending.emplace_back(nullptr);
            }
        }
        dbus_connection_flush(connection);
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (!pending[i]) {
                continue;
            }
            dbus_pending_call_block(pending[i].get());
            const MessagePtr reply(dbus_pending_call_steal_reply(pending[i].get()));
            boxes[first + i] = extentsOf(reply.get());
        }
    }
    return boxes;
}

} // namespace skerra::atspi
