// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiFocusTracker.h"

#include "AtspiSession.h"

#include <array>
#include <mutex>
#include <string_view>

namespace skerra::atspi {

namespace {

constexpr std::array<const char*, 4> followedEvents{"focus:", "object:state-changed:focused",
                                                    "object:text-caret-moved",
                                                    "object:text-selection-changed"};

// The session lock held by the tracker's thread, which its poll function lets go of while it
// waits. Null on every other thread, which then polls as GLib does.
thread_local std::recursive_mutex* heldLock = nullptr;

gint pollUnlocked(GPollFD* descriptors, guint count, gint timeout) {
    std::recursive_mutex* lock = heldLock;
    if (lock != nullptr) {
        lock->unlock();
    }
    const gint result = g_poll(descriptors, count, timeout);
    if (lock != nullptr) {
        lock->lock();
    }
    return result;
}

} // namespace

AtspiFocusTracker::AtspiFocusTracker(AtspiSession& session)
    : session_(session) {
    listener_.reset(atspi_event_listener_new(&AtspiFocusTracker::received, this, nullptr));
    for (const char* type : followedEvents) {
        ErrorSlot error;
        atspi_event_listener_register(listener_.get(), type, error.out());
    }
    GMainContext* context = session_.mainContext();
    g_main_context_set_poll_func(context, pollUnlocked);
    loop_ = g_main_loop_new(context, FALSE);
    thread_ = std::thread([this] { run(); });
}

AtspiFocusTracker::~AtspiFocusTracker() {
    {
        // Under the session lock, which the thread holds from before its loop runs until the
        // loop waits: a quit before the loop started would be lost, and the join would wait for
        // ever. The thread sees `stopping_` and does not start it.
        const std::lock_guard lock(session_.mutex);
        stopping_ = true;
        g_main_loop_quit(loop_);
    }
    thread_.join();
    const std::lock_guard lock(session_.mutex);
    for (const char* type : followedEvents) {
        ErrorSlot error;
        atspi_event_listener_deregister(listener_.get(), type, error.out());
    }
    g_main_context_set_poll_func(session_.mainContext(), nullptr);
    g_main_loop_unref(loop_);
    last_.reset();
    listener_.reset();
}

void AtspiFocusTracker::run() {
    std::unique_lock lock(session_.mutex);
    heldLock = &session_.mutex;
    if (!stopping_) {
        g_main_loop_run(loop_);
    }
    heldLock = nullptr;
}

void AtspiFocusTracker::received(AtspiEvent* event, void* tracker) {
    if (event != nullptr) {
        static_cast<AtspiFocusTracker*>(tracker)->observe(*event);
    }
    // libatspi hands the listener its own reference to the event.
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void AtspiFocusTracker::observe(const AtspiEvent& event) {
    if (event.source == nullptr || event.type == nullptr) {
        return;
    }
    const std::string_view type(event.type);
    const bool focus =
        type.rfind("focus:", 0) == 0 || type.rfind("object:state-changed:focused", 0) == 0;
    if (type.rfind("object:state-changed:focused", 0) == 0 && event.detail1 == 0) {
        return; // the focus left: where it goes is announced by its own event
    }
    if (event.source == last_.get() && !focus) {
        return;
    }
    ErrorSlot error;
    const auto processID =
        static_cast<std::int32_t>(atspi_accessible_get_process_id(event.source, error.out()));
    if (error || processID == session_.ownProcessID()) {
        return;
    }
    const AtspiRole role = atspi_accessible_get_role(event.source, error.out());
    if (error || (role == ATSPI_ROLE_PASSWORD_TEXT && !focus)) {
        return;
    }
    last_ = retained(event.source);
}

} // namespace skerra::atspi
