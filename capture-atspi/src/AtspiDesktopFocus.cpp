// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiDesktopFocus.h"

#include "AtspiCollection.h"
#include "AtspiNode.h"

#include <deque>

namespace skerra::atspi {

namespace {

// Finds the desktop's focused object by trying the tracked object first, then scanning
// applications for an active window, then falling back on the tracked object. These limits bound
// how many applications, windows per application and objects per window are asked for, since each
// may cost a request to another process. Within the active window the Collection query goes first,
// and the walk runs only when that query gives no answer.
constexpr int applicationLimit = 64;
constexpr int windowLimit = 16;
constexpr int walkBudget = 400;

bool hasState(AtspiCalls& calls, AtspiAccessible* object, AtspiStateType state) {
    const StateSetPtr states(calls.accessible_get_state_set(object));
    return states && atspi_state_set_contains(states.get(), state) != FALSE;
}

// The focused object below `window`, asked in one request where the application offers the
// Collection interface (GTK does), else looked for among the showing objects of the window
// (Qt has no Collection), at most `walkBudget` of them.
AccessiblePtr focusedBelow(AtspiCalls& calls, AtspiAccessible* window) {
    if (std::optional<AccessiblePtr> focused = focusedByCollection(calls, window)) {
        return std::move(*focused);
    }
    std::deque<AccessiblePtr> queue;
    queue.push_back(retained(window));
    int budget = walkBudget;
    while (!queue.empty() && budget-- > 0) {
        AccessiblePtr current = std::move(queue.front());
        queue.pop_front();
        const StateSetPtr states(calls.accessible_get_state_set(current.get()));
        if (!states) {
            continue;
        }
        if (current.get() != window &&
            atspi_state_set_contains(states.get(), ATSPI_STATE_FOCUSED) != FALSE) {
            return current;
        }
        if (current.get() != window &&
            atspi_state_set_contains(states.get(), ATSPI_STATE_SHOWING) == FALSE) {
            continue;
        }
        ErrorSlot error;
        const int count = calls.accessible_get_child_count(current.get(), error.out());
        for (int i = 0; i < count && !error; ++i) {
            if (AccessiblePtr child{
                    calls.accessible_get_child_at_index(current.get(), i, error.out())}) {
                queue.push_back(std::move(child));
            }
        }
    }
    return {};
}

// The focused object in the active window of another application, or null. An active window
// that holds no focused object is passed over: xfwm4 (4.18) lists a window of its own, always
// active, with nothing in it, ahead of the applications it manages.
AccessiblePtr focusedInActiveWindow(AtspiSession& session) {
    const AccessiblePtr desktop(session.calls().get_desktop(0));
    if (!desktop) {
        return {};
    }
    ErrorSlot error;
    const int applications = std::min(
        session.calls().accessible_get_child_count(desktop.get(), error.out()), applicationLimit);
    for (int a = 0; a < applications && !error; ++a) {
        const AccessiblePtr application(
            session.calls().accessible_get_child_at_index(desktop.get(), a, error.out()));
        if (!application) {
            continue;
        }
        ErrorSlot pidError;
        const auto processID = static_cast<std::int32_t>(
            session.calls().accessible_get_process_id(application.get(), pidError.out()));
        if (pidError || processID == session.ownProcessID() || session.isSilent(processID)) {
            continue;
        }
        const SilenceWatch watch(session, processID);
        ErrorSlot windowError;
        const int windows = std::min(
            session.calls().accessible_get_child_count(application.get(), windowError.out()),
            windowLimit);
        for (int w = 0; w < windows && !windowError; ++w) {
            const AccessiblePtr window(session.calls().accessible_get_child_at_index(
                application.get(), w, windowError.out()));
            if (window && hasState(session.calls(), window.get(), ATSPI_STATE_ACTIVE)) {
                if (AccessiblePtr focused = focusedBelow(session.calls(), window.get())) {
                    return focused;
                }
            }
        }
    }
    return {};
}

} // namespace

std::optional<ax::Element> desktopFocus(const std::shared_ptr<AtspiSession>& session,
                                        AtspiAccessible* tracked) {
    if (tracked != nullptr && hasState(session->calls(), tracked, ATSPI_STATE_FOCUSED)) {
        return elementOf(session, retained(tracked));
    }
    if (AccessiblePtr focused = focusedInActiveWindow(*session)) {
        return elementOf(session, std::move(focused));
    }
    if (tracked != nullptr && !hasState(session->calls(), tracked, ATSPI_STATE_DEFUNCT)) {
        return elementOf(session, retained(tracked));
    }
    return std::nullopt;
}

} // namespace skerra::atspi
