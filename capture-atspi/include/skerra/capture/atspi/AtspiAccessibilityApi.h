// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/capture/ax/AccessibilityApi.h"
#include "skerra/capture/ax/BackendNotes.h"
#include "skerra/core/PointerContext.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace skerra::atspi {

class AtspiSession;
class AtspiFocusTracker;

// The accessibility port on the desktop's AT-SPI2 tree, through libatspi, for X11 desktops.
// Hit tests go through the top-level X11 window under the point and its _NET_WM_PID to the
// AT-SPI application of that process; roles, attributes and text offsets are translated into
// the port's vocabulary (UTF-16 indices, screen coordinates).
//
// Trust means that the accessibility bus answers; libatspi is started only once it does, on
// the thread that asks (libatspi ends a process that has no bus). libatspi is not
// thread-safe: every request, and every release of an element handle, is serialised by one
// lock, so handles may be dropped on any thread. One instance per process.
class AtspiAccessibilityApi final : public ax::AccessibilityApi, public ax::BackendNotes {
public:
    // `ownProcessID`: this program, whose windows are never queried (a query of one's own
    // windows from the thread that serves them would block until the timeout).
    explicit AtspiAccessibilityApi(std::int32_t ownProcessID);
    ~AtspiAccessibilityApi() override;
    AtspiAccessibilityApi(const AtspiAccessibilityApi&) = delete;
    AtspiAccessibilityApi& operator=(const AtspiAccessibilityApi&) = delete;

    // Starts following the desktop's keyboard focus through accessibility events, so that a
    // capture at the text cursor finds the focused element also where the desktop marks none
    // focused. Waits for the accessibility bus when it does not answer yet (the first request
    // for the focused element tries again). Harmless when already following.
    void followFocus();
    // For a process that reads under the pointer in an X11 session: the X connection the
    // captures need opens when the accessibility bus is first reached, not in the first
    // capture. Elsewhere (a Wayland session) no X connection is made until a capture asks.
    void openX11AtStart();
    // Turns the desktop's accessibility switch on if it is off, and remembers when: a Qt 6 or
    // Chromium application started before then read it off and needs one restart, which a
    // capture that finds no text there then says. False when the bus refused.
    bool turnSwitchOn();
    // For a Wayland session whose compositor reports the pointer's window (Skerra's compositor
    // extension): hit tests take the window from the last report instead of asking X11, and
    // map a native client's window-relative coordinates to the compositor's layout.
    void useCompositorWindows();
    // The compositor's report for the captures that follow. Any thread.
    void noteCompositorWindow(const PointerContext& context);

    // Writes down every request the captures send to libatspi and the X server, and each
    // reply, from now on: the "calls" of a fixture (see AtspiFixture).
    void startRecording();
    // What was written down since `startRecording`; recording stops.
    nlohmann::json takeRecording();
    // An instance that answers every request from a fixture's recorded `calls`, with no
    // desktop: the backend's own logic on a recorded capture. Or why `calls` cannot be
    // replayed, in one line. With the compositor's report the fixture kept, the windows are
    // the compositor's, as in the Wayland session it was recorded in.
    static std::variant<std::unique_ptr<AtspiAccessibilityApi>, std::string>
    replaying(const nlohmann::json& calls,
              const std::optional<PointerContext>& compositor = std::nullopt);
    // The requests a replay had no recorded reply for ("call object [arguments]"), in order;
    // empty for the desktop.
    std::vector<std::string> unansweredRequests() const;
    // The recorded requests a replay never made ("call object [arguments]"); empty for the
    // desktop.
    std::vector<std::string> unaskedRequests() const;

    // Also starts a new capture: what was read before is asked again.
    bool isProcessTrusted() override;
    // Turns the desktop's accessibility switch on.
    void requestTrust() override;
    ax::Element systemWideElement() override;
    ax::Element applicationElement(std::int32_t processID) override;
    // libatspi has one timeout for every request: this sets it.
    ax::Status setMessagingTimeout(const ax::Element& element, float seconds) override;
    ax::ElementAnswer elementAtPosition(const ax::Element& root, float x, float y) override;
    ax::ProcessAnswer processID(const ax::Element& element) override;
    ax::ValueAnswer attributeValue(const ax::Element& element, ax::Attribute attribute) override;
    ax::ValueAnswer parameterizedAttributeValue(const ax::Element& element, ax::Attribute attribute,
                                                const ax::Value& parameter) override;
    ax::SettableAnswer isAttributeSettable(const ax::Element& element,
                                           ax::Attribute attribute) override;
    ax::Status setAttributeValue(const ax::Element& element, ax::Attribute attribute,
                                 const ax::Value& value) override;
    std::vector<std::string> takeNotes() override;
    // The X11 window's process, read from /proc; the accessibility bus is asked only where it
    // answers.
    std::optional<ApplicationFacts> applicationFactsAt(Point point) override;
    void readAhead(const std::vector<ax::Element>& elements, ax::ReadAhead what) override;

private:
    explicit AtspiAccessibilityApi(std::shared_ptr<AtspiSession> session);

    std::shared_ptr<AtspiSession> session_;
    // Ends before the session does.
    std::unique_ptr<AtspiFocusTracker> focus_;
    bool followingFocus_ = false;
};

} // namespace skerra::atspi
