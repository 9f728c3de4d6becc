// SPDX-License-Identifier: GPL-3.0-or-later
// What the backend can tell of an application that showed a capture no text: from the X11
// window under the point, its process's entries in /proc and, where the accessibility bus
// answers, whether the process is there and publishes anything.
#include "AtspiNode.h"
#include "AtspiSession.h"
#include "skerra/capture/atspi/AtspiAccessibilityApi.h"
#include "skerra/capture/atspi/ProcessFacts.h"

#include <algorithm>

namespace skerra::atspi {

namespace {

// The top-levels looked into before an application counts as publishing something.
constexpr int topLevelLimit = 8;

// No top-level window on the bus, or none with anything inside.
bool publishesNothing(AtspiCalls& calls, AtspiAccessible* application) {
    ErrorSlot error;
    const int count = calls.accessible_get_child_count(application, error.out());
    if (error || count <= 0) {
        return true;
    }
    for (int i = 0; i < std::min(count, topLevelLimit); ++i) {
        ErrorSlot childError;
        const AccessiblePtr topLevel(
            calls.accessible_get_child_at_index(application, i, childError.out()));
        if (!topLevel) {
            continue;
        }
        ErrorSlot countError;
        if (calls.accessible_get_child_count(topLevel.get(), countError.out()) > 0 && !countError) {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<ApplicationFacts> AtspiAccessibilityApi::applicationFactsAt(Point point) {
    const std::optional<ScreenPixel> pixel = screenPixel(point.x, point.y);
    if (!pixel) {
        return std::nullopt;
    }
    const std::lock_guard lock(session_->mutex);
    const int x = pixel->x;
    const int y = pixel->y;
    std::int32_t processID = 0;
    if (const auto window = session_->calls().windowUnderPoint(x, y).found) {
        processID = window->processID;
    } else if (const auto client = session_->calls().clientProcess(x, y)) {
        // Plain X11 clients (Xt, Motif) set no _NET_WM_PID: the server knows their process.
        processID = *client;
    }
    if (processID <= 0 || processID == session_->ownProcessID()) {
        return std::nullopt;
    }
    const ProcessFacts process = ProcessFacts::read(processID);
    ApplicationFacts facts;
    facts.processID = processID;
    facts.name = process.name;
    facts.toolkit = process.toolkit;
    facts.webAccessibilityForced = process.webAccessibilityForced;
    facts.busAnswers = session_->ready();
    if (!facts.busAnswers) {
        return facts;
    }
    // One that let the capture wait for it is not asked again: it is there, and busy.
    if (session_->isSilent(processID)) {
        facts.onBus = true;
    } else if (const AccessiblePtr application = session_->application(processID, true)) {
        session_->keepOnOwnContext(application.get());
        facts.onBus = true;
        facts.publishesNothing = publishesNothing(session_->calls(), application.get());
        ErrorSlot error;
        if (auto name =
                takeString(session_->calls().accessible_get_name(application.get(), error.out()));
            !error && name && !name->empty()) {
            facts.name = *name;
        }
    }
    if (process.started) {
        facts.startedBeforeSwitch = session_->accessibilitySwitch().startedBefore(*process.started);
    }
    return facts;
}

} // namespace skerra::atspi
