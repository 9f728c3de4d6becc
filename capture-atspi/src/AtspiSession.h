// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AccessibilitySwitch.h"
#include "AtspiCallRecorder.h"
#include "LibatspiCalls.h"
#include "skerra/capture/atspi/AtspiHandles.h"
#include "skerra/capture/atspi/ToolkitProfile.h"
#include "skerra/capture/atspi/ToolkitText.h"
#include "skerra/capture/atspi/X11WindowLookup.h"
#include "skerra/capture/ax/AccessibilityApi.h"
#include "skerra/core/PointerContext.h"
#include "skerra/core/WindowCoordinates.h"

#include <chrono>
#include <cstdint>
#include <gio/gio.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace skerra::atspi {

struct AtspiNode;

// What the backend knows of one application on the bus, by its bus name.
struct ApplicationInfo {
    std::int32_t processID = 0;
    std::string toolkit; // as the application reports it
    // What the backend does differently for its toolkit: a row of a static table.
    const ToolkitProfile* profile = &ToolkitProfiles::fallback();
    // Places everything relative to its window: its toolkit does everywhere (the profile's
    // geometry), and every native Wayland client does whose window the compositor reported.
    bool windowRelative = false;
};

// This process's connection to the accessibility bus through libatspi, which is not
// thread-safe: every libatspi call, and every release of a libatspi object, happens under
// `mutex`. libatspi is started on the first successful `ready()`, on the thread that calls
// it, and stopped when the session ends (after the last element handle is gone).
class AtspiSession {
public:
    explicit AtspiSession(std::int32_t ownProcessID);
    // A session whose requests are answered by `answers` (a fixture's replay) instead of the
    // desktop: nothing is started, and nothing else on the desktop is asked.
    AtspiSession(std::int32_t ownProcessID, std::unique_ptr<AtspiCalls> answers);
    ~AtspiSession();
    AtspiSession(const AtspiSession&) = delete;
    AtspiSession& operator=(const AtspiSession&) = delete;

    std::recursive_mutex mutex;

    std::int32_t ownProcessID() const { return ownProcessID_; }
    // Where every request to libatspi and the X server goes.
    AtspiCalls& calls() { return *calls_; }
    // Writes down every request and reply from now on, until `takeRecording`.
    void startRecording();
    // The requests and replies since `startRecording`, as a fixture's "calls"; recording stops.
    nlohmann::json takeRecording();
    // The requests a replay had no reply for; empty on the desktop.
    std::vector<std::string> unansweredRequests() const;
    // The recorded requests a replay never made; empty on the desktop.
    std::vector<std::string> unaskedRequests() const;
    // Whether the accessibility bus answers; starts libatspi the first time it does.
    bool ready();
    void setTimeout(int milliseconds);
    int timeoutMilliseconds() const { return timeoutMilliseconds_; }
    // The main context libatspi dispatches its events on; null until it is started.
    GMainContext* mainContext() const { return context_; }

    // The application of a process on the bus, or null. Cached; `refresh` looks again.
    AccessiblePtr application(std::int32_t processID, bool refresh);
    // What is known of the application owning `object` (learnt when its application is
    // found, so usually without a request).
    ApplicationInfo applicationInfo(AtspiAccessible* object);

    // The window under a screen point: the X11 window, or, once the compositor reports the
    // windows (a Wayland session with Skerra's compositor extension), the window it reported
    // under the pointer when that window contains the point.
    x11::LookupResult windowAt(int x, int y);
    // The window with its rectangle and frame extents filled in; absent when it is gone.
    std::optional<x11::WindowUnderPoint> placement(const x11::WindowUnderPoint& window);
    void useCompositorWindows() { compositorWindows_ = true; }
    void noteCompositorWindow(const PointerContext& context);
    // The window the compositor reported for a process, when it is a native Wayland client.
    std::optional<CompositorWindow> nativeWindow(std::int32_t processID) const;
    double compositorClientScale() const;
    // Opens the X connection of the window lookup when libatspi starts rather than in the
    // first capture; only for a process that reads under the pointer in an X11 session.
    void openWindowsAtStart() { openWindowsAtStart_ = true; }

    // libatspi opens a direct connection to an application the first time it meets it and
    // attaches that connection to the default main context, which the Qt event loop
    // iterates on the GUI thread. That thread then reads the answers a capture is waiting
    // for, and the capture's request runs into the timeout while the application has long
    // answered. Every request moves the connection of the object it asks back to the
    // session's own context first (nothing to do once it is there).
    void keepOnOwnContext(AtspiAccessible* object);
    void keepOnOwnContext(std::int32_t processID);

    // Roles outlive captures in applications with stable paths: an object keeps its role
    // (and a text field its multi-line state) for as long as it exists.
    struct KnownRole {
        AtspiRole role = ATSPI_ROLE_INVALID;
        bool multiLine = false;
    };
    std::optional<KnownRole> knownRole(const std::string& key) const;
    void rememberRole(const std::string& key, KnownRole role);

    // Texts too long to read whole in every capture, by object: learnt when one was read
    // whole, so that the next captures read it in windows.
    bool isLongText(const std::string& key) const { return longTexts_.count(key) != 0; }
    void rememberLongText(const std::string& key, bool isLong);

    // The name an application gives itself, by its bus name: asked once, as its toolkit is.
    std::optional<std::string> knownName(AtspiAccessible* root) const;
    void rememberName(AtspiAccessible* root, const std::string& name);

    // The locale an application states (empty when it states none), or that it refuses to
    // state one, by its bus name: an application's locale is fixed while it runs, so it is
    // asked once, not once a capture.
    struct KnownLocale {
        ax::Status status = ax::Statuses::success;
        std::string locale;
    };
    std::optional<KnownLocale> knownLocale(AtspiAccessible* root) const;
    void rememberLocale(AtspiAccessible* root, KnownLocale locale);

    // The top-level an application showed under the point in one of its X11 windows, as it
    // was when it was found there: a later capture in the same X11 window takes it again while
    // its extents and states are unchanged, without reading the application's top-levels.
    struct KnownTopLevel {
        AccessiblePtr object;
        Rect extents;
        std::uint64_t states = 0;
        // Asked where roles are not remembered by path (Qt 6 reuses paths; the extents and
        // states above tell a reused one).
        std::optional<AtspiRole> role;
    };
    const KnownTopLevel* knownTopLevel(std::int32_t processID, unsigned long window) const;
    void rememberTopLevel(std::int32_t processID, unsigned long window, KnownTopLevel topLevel);
    void forgetTopLevel(std::int32_t processID, unsigned long window);

    // The elements and answers of the current capture: forgotten when the next one starts.
    void beginCapture();
    std::shared_ptr<AtspiNode> interned(const std::string& key) const;
    void intern(const std::string& key, const std::shared_ptr<AtspiNode>& node);

    // Hit tests of the current capture by (process, x, y): the capture asks twice.
    std::map<std::tuple<std::int32_t, int, int>, ax::ElementAnswer> hits;
    // Focused elements of the current capture by process.
    std::map<std::int32_t, std::optional<ax::Element>> focused;
    // The element the last hit test of the current capture reached, and its window.
    ax::Element lastHit;
    ax::Element hitWindow;
    // Where the window coordinates of a window-relative application's top-level start on the
    // screen and how large its pixels are there, by process: learnt from its window when it
    // is hit-tested.
    std::map<std::int32_t, WindowMapping> windowOrigins;
    // Processes that let a request of the current capture run into the timeout: they are
    // not asked again until the next capture, so one capture waits for each at most once.
    std::set<std::int32_t> silent;
    bool isSilent(std::int32_t processID) const { return silent.count(processID) != 0; }

    // What the current capture did differently for a toolkit, in order: the profile of each
    // application it read and each workaround that changed an answer. At most 16, each once.
    void note(std::string text);
    std::vector<std::string> takeNotes();

    // The desktop's accessibility switch, followed from the start of the session.
    AccessibilitySwitch& accessibilitySwitch() { return switch_; }
    // This process turned the switch on at `when` (boot clock), perhaps before the session
    // started following it.
    void switchTurnedOnAt(std::chrono::nanoseconds when);

private:
    // Learns the toolkit of an application from its root object and remembers it.
    std::optional<ApplicationInfo> describe(AtspiAccessible* root, std::int32_t processID);
    // Makes a Chromium application publish its pages: see the definition for the measurement.
    void askForWebContents(AtspiAccessible* root);

    std::int32_t ownProcessID_;
    bool initialized_ = false;
    int timeoutMilliseconds_ = 500;
    GMainContext* context_ = nullptr;
    // GLib's shared session-bus connection lives only as long as someone holds it: held here,
    // the bus check and the accessibility switch's reads share one instead of each opening,
    // authenticating and greeting a connection of its own.
    GObjectPtr<GDBusConnection> sessionBus_;
    std::map<std::int32_t, AccessiblePtr> applications_;
    std::map<std::string, ApplicationInfo> infos_;
    std::vector<std::string> notes_;
    std::set<std::string> notedApplications_;
    // Chromium applications (by bus name) already asked to publish their web contents.
    std::set<std::string> askedForWebContents_;
    std::map<std::string, std::string> names_;
    std::map<std::string, KnownLocale> locales_;
    std::map<std::string, std::weak_ptr<AtspiNode>> interned_;
    std::map<std::string, KnownRole> roles_;
    std::set<std::string> longTexts_;
    std::map<std::pair<std::int32_t, unsigned long>, KnownTopLevel> topLevels_;
    x11::X11WindowLookup windows_;
    LibatspiCalls libatspi_{windows_};
    std::unique_ptr<AtspiCalls> answers_;
    std::unique_ptr<AtspiCallRecorder> recorder_;
    AtspiCalls* calls_ = &libatspi_;
    bool openWindowsAtStart_ = false;
    bool compositorWindows_ = false;
    std::optional<PointerContext> compositorContext_;
    AccessibilitySwitch switch_;
    std::optional<std::chrono::nanoseconds> switchTurnedOnAt_;
};

// Marks a process silent when the requests made while it is alive took about as long as the
// timeout: libatspi does not always report a timeout as an error.
class SilenceWatch {
public:
    SilenceWatch(AtspiSession& session, std::int32_t processID);
    ~SilenceWatch();
    SilenceWatch(const SilenceWatch&) = delete;
    SilenceWatch& operator=(const SilenceWatch&) = delete;
    std::chrono::steady_clock::time_point started() const { return start_; }

private:
    AtspiSession& session_;
    std::int32_t processID_;
    std::chrono::steady_clock::time_point start_;
};

// "bus name\npath": the same for every reference to one remote object.
std::string objectKey(AtspiAccessible* object);

// What the application's listing of its objects (read once when libatspi connects to it)
// already says about an object, so that no request asks it again: its role, its name, and
// whether it held a state then (for states an object keeps for life, such as multi-line).
// Absent when the listing did not hold the object.
std::optional<AtspiRole> listedRole(AtspiAccessible* object);
std::optional<std::string> listedName(AtspiAccessible* object);
std::optional<bool> listedState(AtspiAccessible* object, AtspiStateType state);

} // namespace skerra::atspi
