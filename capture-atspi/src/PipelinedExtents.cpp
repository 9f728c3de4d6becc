// SPDX-License-Identifier: GPL-3.0-or-later
#include "PipelinedExtents.h"

#include <algorithm>
#include <dbus/dbus.h>
#include <functional>
#include <memory>

namespace skerra::atspi {

namespace {

// Reads many values from accessible objects over D-Bus without waiting a round trip for each. The
// public functions turn every entry of their input into one Call, sentAtOnce sends the calls in
// batches and returns one reply slot per call, and a decoder turns each reply into an optional
// value. Position alone ties a request to its answer, so calls, replies and results must keep the
// same length and order. A call that fails at any stage leaves an empty entry at its own index and
// does not disturb the others.
struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
// unique_ptr skips its deleter on null, so the null entries that stand for unsent calls need no
// care when a batch is destroyed.
struct PendingUnref {
    void operator()(DBusPendingCall* pending) const { dbus_pending_call_unref(pending); }
};
using MessagePtr = std::unique_ptr<DBusMessage, MessageUnref>;
using PendingPtr = std::unique_ptr<DBusPendingCall, PendingUnref>;

// One method call of a batch: its object, interface and method, and what appends its
// arguments.
struct Call {
    // Borrowed: no reference is taken, so the caller keeps the object alive until sentAtOnce has
    // returned.
    AtspiAccessible* object = nullptr;
    // Stored as a bare pointer, like `method`, so the text must outlive the call; the callers here
    // pass string literals.
    const char* interface = nullptr;
    const char* method = nullptr;
    // Returns false when appending failed, and the call is then not sent. It must always be set,
    // since invoking an empty std::function throws; calls without arguments use noArguments().
    std::function<bool(DBusMessage*)> arguments;
};

// Checks everything a message's address is built from as well as the connection. A non-null result
// therefore lets sentAtOnce read the bus name and the path without testing them again.
DBusConnection* connectionOf(AtspiAccessible* object) {
    AtspiApplication* application = object != nullptr ? object->parent.app : nullptr;
    if (application == nullptr || application->bus_name == nullptr ||
        object->parent.path == nullptr) {
        return nullptr;
    }
    // An application without a connection of its own is reached over the shared accessibility bus.
    // The pointer is borrowed in both cases and is not released here.
    return application->bus != nullptr ? application->bus : atspi_get_a11y_bus();
}

// The method returns of `calls`, in order: every call is sent before the first answer is
// awaited. Null where a call could not be sent, failed or went unanswered.
std::vector<MessagePtr> sentAtOnce(const std::vector<Call>& calls, int timeoutMilliseconds) {
    // Every slot starts null and only a method return fills one, so the failure paths below have
    // nothing to record.
    std::vector<MessagePtr> replies(calls.size());
    // A few hundred at a time: the bus limits the answers one connection may await.
    constexpr std::size_t inFlight = 256;
    // With 600 calls the rounds cover 0 to 255, 256 to 511 and 512 to 599. The answers of one
    // round are all collected before the next is sent.
    for (std::size_t first = 0; first < calls.size(); first += inFlight) {
        const std::size_t last = std::min(calls.size(), first + inFlight);
        std::vector<PendingPtr> pending;
        std::vector<DBusConnection*> used;
        pending.reserve(last - first);
        // Each pass adds exactly one entry to `pending`, null when nothing was sent, so that
        // pending[i] always belongs to calls[first + i].
        for (std::size_t i = first; i < last; ++i) {
            const Call& call = calls[i];
            DBusConnection* connection = connectionOf(call.object);
            const MessagePtr message(connection != nullptr ? dbus_message_new_method_call(
                                                                 call.object->parent.app->bus_name,
                                                                 call.object->parent.path,
                                                                 call.interface, call.method)
                                                           : nullptr);
            // libdbus can report success and still leave this null, when the connection is already
            // closed. The entry is then null and the collecting loop skips it.
            DBusPendingCall* sent = nullptr;
            // The order matters: arguments are appended only to a message that exists, and only a
            // complete message is sent.
            if (message && call.arguments(message.get()) &&
                dbus_connection_send_with_reply(connection, message.get(), &sent,
                                                timeoutMilliseconds)) {
                pending.emplace_back(sent);
                // Objects in one batch may belong to different connections; each is noted once so
                // that it is flushed once.
                if (std::find(used.begin(), used.end(), connection) == used.end()) {
                    used.push_back(connection);
                }
            } else {
                pending.emplace_back(nullptr);
            }
        }
        // Sending only queues a message. Flushing every connection before the first wait lets all
        // the applications work on their answers while this thread blocks on one of them.
        for (DBusConnection* connection : used) {
            dbus_connection_flush(connection);
        }
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (!pending[i]) {
                continue;
            }
            // Returns once the answer is there or the timeout has passed; libdbus then supplies an
            // error message as the reply. Waiting in sending order loses nothing, because answers
            // arriving meanwhile are kept with their own pending calls.
            dbus_pending_call_block(pending[i].get());
            MessagePtr reply(dbus_pending_call_steal_reply(pending[i].get()));
            // Errors and timeouts also arrive as messages, so the type is tested to keep them from
            // the decoders.
            if (reply && dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
                // `i` counts within the round: entry 3 of the second round is call 259.
                replies[first + i] = std::move(reply);
            }
        }
    }
    return replies;
}

// A box answered as four integers, or as a structure of them (a component's extents).
std::optional<AtspiRect> rectOf(DBusMessage* reply) {
    DBusMessageIter top;
    if (reply == nullptr || !dbus_message_iter_init(reply, &top)) {
        return std::nullopt;
    }
    DBusMessageIter inner;
    // Points at whichever level holds the integers, so one loop reads both shapes.
    DBusMessageIter* fields = &top;
    if (dbus_message_iter_get_arg_type(&top) == DBUS_TYPE_STRUCT) {
        dbus_message_iter_recurse(&top, &inner);
        fields = &inner;
    }
    dbus_int32_t values[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The type is tested before each read because dbus_message_iter_get_basic writes whatever
        // the message holds into the 32-bit slot.
        if (dbus_message_iter_get_arg_type(fields) != DBUS_TYPE_INT32) {
            return std::nullopt;
        }
        dbus_message_iter_get_basic(fields, &values[i]);
        // No step follows the fourth value, as there need not be a fifth; three values or fewer
        // make the whole box absent.
        if (i < 3 && !dbus_message_iter_next(fields)) {
            return std::nullopt;
        }
    }
    // The order is x, y, width, height. Sizes are passed on as answered, negative ones included.
    return AtspiRect{values[0], values[1], values[2], values[3]};
}

std::optional<std::string> textOf(DBusMessage* reply) {
    const char* text = nullptr;
    if (reply == nullptr ||
        !dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID) ||
        text == nullptr) {
        return std::nullopt;
    }
    // libdbus returns a pointer into the message, so the text is copied before the reply is freed.
    return std::string(text);
}

// Accepts only an unsigned 32-bit integer, which is why roles do not go through numberOf, where a
// signed one is required.
std::optional<AtspiRole> roleOf(DBusMessage* reply) {
    dbus_uint32_t role = 0;
    if (reply == nullptr ||
        !dbus_message_get_args(reply, nullptr, DBUS_TYPE_UINT32, &role, DBUS_TYPE_INVALID)) {
        return std::nullopt;
    }
    return static_cast<AtspiRole>(role);
}

// An integer answered by a method, or as a property's value (a variant holding it).
std::optional<gint> numberOf(DBusMessage* reply) {
    DBusMessageIter top;
    if (reply == nullptr || !dbus_message_iter_init(reply, &top)) {
        return std::nullopt;
    }
    DBusMessageIter inner;
    DBusMessageIter* value = &top;
    // Properties.Get wraps its value in a variant while GetNSelections answers a bare integer;
    // unwrapping here lets both share this decoder.
    if (dbus_message_iter_get_arg_type(&top) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&top, &inner);
        value = &inner;
    }
    if (dbus_message_iter_get_arg_type(value) != DBUS_TYPE_INT32) {
        return std::nullopt;
    }
    dbus_int32_t number = 0;
    dbus_message_iter_get_basic(value, &number);
    return number;
}

// Reports success without touching the message, so that sentAtOnce goes on to send it.
std::function<bool(DBusMessage*)> noArguments() {
    return [](DBusMessage*) {
        return true;
    };
}

// The arguments of a property's read: its interface and its name.
std::function<bool(DBusMessage*)> property(const char* interface, const char* name) {
    // Captures the two pointers, not the characters, so both names must still exist when the
    // message is built.
    return [interface, name](DBusMessage* message) {
        return dbus_message_append_args(message, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING,
                                        &name, DBUS_TYPE_INVALID) != 0;
    };
}

std::function<bool(DBusMessage*)> coordinates(AtspiCoordType type) {
    return [type](DBusMessage* message) {
        // libdbus reads arguments through their address, so the enumerator is first copied into a
        // variable of exactly the width announced.
        const dbus_uint32_t value = type;
        return dbus_message_append_args(message, DBUS_TYPE_UINT32, &value, DBUS_TYPE_INVALID) != 0;
    };
}

// The coordinate type is appended last, and only when given: GetRangeExtents takes start, end and
// type, GetText just start and end.
std::function<bool(DBusMessage*)> integers(dbus_int32_t first, dbus_int32_t second,
                                           std::optional<AtspiCoordType> type = std::nullopt) {
    return [first, second, type](DBusMessage* message) {
        if (!dbus_message_append_args(message, DBUS_TYPE_INT32, &first, DBUS_TYPE_INT32, &second,
                                      DBUS_TYPE_INVALID)) {
            return false;
        }
        return !type || coordinates(*type)(message);
    };
}

} // namespace

// Box i answers offsets[i]. Repeated offsets are each asked again, and an empty list gives an
// empty result without any request.
std::vector<std::optional<AtspiRect>> pipelinedCharacterExtents(AtspiAccessible* object,
                                                                const std::vector<int>& offsets,
                                                                AtspiCoordType type,
                                                                int timeoutMilliseconds) {
    std::vector<Call> calls;
    calls.reserve(offsets.size());
    for (const int offset : offsets) {
        calls.push_back(Call{object, "org.a11y.atspi.Text", "GetCharacterExtents",
                             [offset, type](DBusMessage* message) {
                                 const dbus_int32_t at = offset;
                                 return dbus_message_append_args(message, DBUS_TYPE_INT32, &at,
                                                                 DBUS_TYPE_INVALID) &&
                                        coordinates(type)(message);
                             }});
    }
    const std::vector<MessagePtr> replies = sentAtOnce(calls, timeoutMilliseconds);
    std::vector<std::optional<AtspiRect>> boxes;
    boxes.reserve(replies.size());
    for (const MessagePtr& reply : replies) {
        boxes.push_back(rectOf(reply.get()));
    }
    return boxes;
}

// The two switches must stay in step: the first chooses the method, the second the decoder for its
// reply type. A kind missing from the first would add no call, and every later answer would move
// to the wrong index.
std::vector<BatchedAnswer> pipelinedReads(const std::vector<BatchedRead>& reads,
                                          int timeoutMilliseconds) {
    std::vector<Call> calls;
    calls.reserve(reads.size());
    for (const BatchedRead& read : reads) {
        switch (read.kind) {
        case BatchedRead::Kind::extents:
            calls.push_back(Call{read.object, "org.a11y.atspi.Component", "GetExtents",
                                 coordinates(read.type)});
            break;
        case BatchedRead::Kind::rangeExtents:
            calls.push_back(Call{read.object, "org.a11y.atspi.Text", "GetRangeExtents",
                                 integers(read.start, read.end, read.type)});
            break;
        case BatchedRead::Kind::text:
            calls.push_back(Call{read.object, "org.a11y.atspi.Text", "GetText",
                                 integers(read.start, read.end)});
            break;
        case BatchedRead::Kind::role:
            calls.push_back(
                Call{read.object, "org.a11y.atspi.Accessible", "GetRole", noArguments()});
            break;
        case BatchedRead::Kind::childCount:
            calls.push_back(Call{read.object, "org.freedesktop.DBus.Properties", "Get",
                                 property("org.a11y.atspi.Accessible", "ChildCount")});
            break;
        case BatchedRead::Kind::selectionCount:
            calls.push_back(
                Call{read.object, "org.a11y.atspi.Text", "GetNSelections", noArguments()});
            break;
        case BatchedRead::Kind::caretOffset:
            calls.push_back(Call{read.object, "org.freedesktop.DBus.Properties", "Get",
                                 property("org.a11y.atspi.Text", "CaretOffset")});
            break;
        }
    }
    const std::vector<MessagePtr> replies = sentAtOnce(calls, timeoutMilliseconds);
    // Only the member matching a read's kind is assigned; the others keep their defaults.
    std::vector<BatchedAnswer> answers(reads.size());
    for (std::size_t i = 0; i < reads.size(); ++i) {
        switch (reads[i].kind) {
        case BatchedRead::Kind::text:
            answers[i].text = textOf(replies[i].get());
            break;
        case BatchedRead::Kind::role:
            answers[i].role = roleOf(replies[i].get());
            break;
        case BatchedRead::Kind::extents:
        case BatchedRead::Kind::rangeExtents:
            answers[i].rect = rectOf(replies[i].get());
            break;
        case BatchedRead::Kind::childCount:
        case BatchedRead::Kind::selectionCount:
        case BatchedRead::Kind::caretOffset:
            answers[i].number = numberOf(replies[i].get());
            break;
        }
    }
    return answers;
}

} // namespace skerra::atspi
