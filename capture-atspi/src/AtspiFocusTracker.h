// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/atspi/AtspiHandles.h"

#include <thread>

namespace skerra::atspi {

class AtspiSession;

// Follows the keyboard focus of the desktop through accessibility events, for desktops and
// toolkits that do not mark the focused element (a headless compositor, Qt without the
// Collection interface): the last element of another application that took the focus, moved
// its caret or changed its selection. A password field is remembered when it takes the focus,
// so that reading there is refused, but its caret and selection are never followed.
//
// libatspi delivers events only while its main context is iterated: a thread of the
// tracker's own iterates it holding the session lock, which it releases only while it waits,
// so event handling never overlaps a request of the capture.
class AtspiFocusTracker {
public:
    // Starts listening. The session must be ready; called with its lock held.
    explicit AtspiFocusTracker(AtspiSession& session);
    // Stops listening; called without the session lock.
    ~AtspiFocusTracker();
    AtspiFocusTracker(const AtspiFocusTracker&) = delete;
    AtspiFocusTracker& operator=(const AtspiFocusTracker&) = delete;

    // The element last observed, or null; read with the session lock held.
    AtspiAccessible* last() const { return last_.get(); }

private:
    static void received(AtspiEvent* event, void* tracker);
    void observe(const AtspiEvent& event);
    void run();

    AtspiSession& session_;
    GObjectPtr<AtspiEventListener> listener_;
    GMainLoop* loop_ = nullptr;
    bool stopping_ = false; // under the session lock
    AccessiblePtr last_;
    std::thread thread_;
};

} // namespace skerra::atspi
