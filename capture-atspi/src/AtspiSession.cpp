// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiSession.h"

#include "AtspiCallReplay.h"
#include "AtspiNode.h"
#include "skerra/capture/atspi/AccessibilityBus.h"

#include <algorithm>

namespace skerra::atspi {

namespace {

// A cache that reaches its limit is emptied whole rather than trimmed entry by entry. That is
// correct because its entries can be asked again; it costs requests, not answers.
constexpr std::size_t applicationCacheLimit = 64;
constexpr std::size_t roleCacheLimit = 8192;

} // namespace

// Names an object by its connection and its path, as in ":1.42", a newline, "/a/7". Neither D-Bus
// names nor paths can hold a newline, so two different pairs cannot give one key. A missing part
// is left empty; the object itself must not be null.
std::string objectKey(AtspiAccessible* object) {
    const auto* remote = reinterpret_cast<const AtspiObject*>(object);
    std::string key;
    if (remote->app != nullptr && remote->app->bus_name != nullptr) {
        key = remote->app->bus_name;
    }
    key += '\n';
    if (remote->path != nullptr) {
        key += remote->path;
    }
    return key;
}

// Reads the field libatspi already filled and sends no request. The flag in cached_properties
// tells a role that was received from a field that merely holds its initial value.
std::optional<AtspiRole> listedRole(AtspiAccessible* object) {
    if (object == nullptr || (object->cached_properties & ATSPI_CACHE_ROLE) == 0 ||
        object->role == ATSPI_ROLE_INVALID) {
        return std::nullopt;
    }
    return object->role;
}

std::optional<std::string> listedName(AtspiAccessible* object) {
    if (object == nullptr || (object->cached_properties & ATSPI_CACHE_NAME) == 0 ||
        object->name == nullptr) {
        return std::nullopt;
    }
    return std::string(object->name);
}

// Nothing means the states are not known, false means they are known and this one is not set;
// callers must not merge the two.
std::optional<bool> listedState(AtspiAccessible* object, AtspiStateType state) {
    const auto bit = static_cast<unsigned>(state);
    // The set is one 64-bit word, and a shift by 64 or more would be undefined. With the word
    // 0b1010, bit 3 shifts down to 1 and gives true, bit 2 gives 0b10, whose lowest bit is 0, and
    // so false.
    if (object == nullptr || (object->cached_properties & ATSPI_CACHE_STATES) == 0 ||
        object->states == nullptr || bit >= 64) {
        return std::nullopt;
    }
    // The bits themselves: asking the set would send a request when libatspi keeps no cache.
    return ((static_cast<std::uint64_t>(object->states->states) >> bit) & 1U) != 0;
}

AtspiSession::AtspiSession(std::int32_t ownProcessID)
    : ownProcessID_(ownProcessID) {}

// calls_ points into answers_, and members are initialised in the order of their declaration, so
// answers_ has to stay declared before calls_.
AtspiSession::AtspiSession(std::int32_t ownProcessID, std::unique_ptr<AtspiCalls> answers)
    : ownProcessID_(ownProcessID)
    , answers_(std::move(answers))
    , calls_(answers_.get()) {}

std::vector<std::string> AtspiSession::unansweredRequests() const {
    // The cast gives null both for a session without prepared answers and for answers of another
    // kind; either way the list is empty.
    const auto* replay = dynamic_cast<const AtspiCallReplay*>(answers_.get());
    return replay != nullptr ? replay->unanswered() : std::vector<std::string>();
}

std::vector<std::string> AtspiSession::unaskedRequests() const {
    const auto* replay = dynamic_cast<const AtspiCallReplay*>(answers_.get());
    return replay != nullptr ? replay->unasked() : std::vector<std::string>();
}

void AtspiSession::startRecording() {
    // The recorder wraps whatever calls_ points to at this moment. A second start changes nothing,
    // so a recorder never wraps itself and the entries gathered so far are kept.
    if (!recorder_) {
        recorder_ = std::make_unique<AtspiCallRecorder>(*calls_);
        calls_ = recorder_.get();
    }
}

nlohmann::json AtspiSession::takeRecording() {
    if (!recorder_) {
        return nlohmann::json::array();
    }
    nlohmann::json entries = recorder_->takeEntries();
    // calls_ has to leave the recorder before the recorder is destroyed, or the next request would
    // go through a dangling pointer.
    calls_ = answers_ ? answers_.get() : &libatspi_;
    recorder_.reset();
    return entries;
}

AtspiSession::~AtspiSession() {
    // Everything that holds accessible objects is let go under the lock and before atspi_exit,
    // while libatspi is still up to release them; the context goes last.
    const std::lock_guard lock(mutex);
    applications_.clear();
    topLevels_.clear();
    interned_.clear();
    hits.clear();
    focused.clear();
    lastHit = ax::Element();
    hitWindow = ax::Element();
    // ready() calls atspi_init only when the calls reach the desktop, so only then is there
    // something to exit.
    if (initialized_ && calls_->reachesDesktop()) {
        atspi_exit();
    }
    if (context_ != nullptr) {
        g_main_context_unref(context_);
    }
}

// Starts libatspi at the first request that needs it. A failure leaves initialized_ false, so the
// next request tries again from the top; after a success the call costs nothing.
bool AtspiSession::ready() {
    if (initialized_) {
        return true;
    }
    if (!calls_->reachesDesktop()) {
        initialized_ = true;
        return true;
    }
    // Kept across failed attempts, so that a retry does not fetch it again. If the session bus
    // cannot be had the pointer stays null and is asked for at the next attempt.
    if (!sessionBus_) {
        sessionBus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    }
    std::string error;
    if (!AccessibilityBus::answers(error)) {
        return false;
    }
    // 0 is success and 1 means libatspi was already initialised; larger values are errors.
    if (atspi_init() > 1) {
        return false;
    }
    initialized_ = true;
    // libatspi attaches its connection to the default main context, which a Qt event loop
    // dispatches on the GUI thread. A context of its own that nobody iterates keeps every
    // libatspi callback on the thread making the requests.
    context_ = g_main_context_new();
    atspi_set_main_context(context_);
    // Without this a freshly started application gets a 15 s grace period per request.
    atspi_set_timeout(timeoutMilliseconds_, 0);
    // Every capture under the pointer starts with the window under the point: the X
    // connection's handshake belongs to the start, not to the first capture. Without a
    // display it is tried again at the first lookup, which then says why it failed.
    if (openWindowsAtStart_) {
        windows_.connect();
    }
    // The switch is read once here and followed from then on; a capture does not ask.
    switch_.follow(sessionBus_.get());
    if (const auto enabled = AccessibilityBus::isEnabled()) {
        switch_.note(*enabled);
    }
    // A time given before the start could only be stored; it is handed on here. switchTurnedOnAt
    // passes later ones on directly.
    if (switchTurnedOnAt_) {
        switch_.turnedOnAt(*switchTurnedOnAt_);
    }
    return true;
}

void AtspiSession::switchTurnedOnAt(std::chrono::nanoseconds when) {
    switchTurnedOnAt_ = when;
    if (initialized_) {
        switch_.turnedOnAt(when);
    }
}

void AtspiSession::setTimeout(int milliseconds) {
    // Stored in every case: ready() applies it if libatspi is not started yet, and SilenceWatch
    // measures against it.
    timeoutMilliseconds_ = milliseconds;
    if (initialized_ && calls_->reachesDesktop()) {
        atspi_set_timeout(milliseconds, 0);
    }
}

void AtspiSession::keepOnOwnContext(AtspiAccessible* object) {
    // Without a context of its own, before the start or when the calls do not reach the desktop,
    // there is nothing to attach to.
    if (object == nullptr || context_ == nullptr) {
        return;
    }
    const auto* remote = reinterpret_cast<const AtspiObject*>(object);
    if (remote->app != nullptr && remote->app->bus != nullptr) {
        atspi_dbus_connection_setup_with_g_main(remote->app->bus, context_);
    }
}

// Looks only in the cache, so it sends no request; a process whose application has not been found
// yet is passed over.
void AtspiSession::keepOnOwnContext(std::int32_t processID) {
    if (const auto it = applications_.find(processID); it != applications_.end()) {
        keepOnOwnContext(it->second.get());
    }
}

// Finds an application's root by walking the desktop's children until one reports the process. The
// result is cached, and `refresh` drops the cached root first, for an application whose old root
// no longer serves. Empty before ready() has succeeded and when no child matches.
AccessiblePtr AtspiSession::application(std::int32_t processID, bool refresh) {
    if (!initialized_) {
        return {};
    }
    if (!refresh) {
        if (const auto it = applications_.find(processID); it != applications_.end()) {
            return retained(it->second.get());
        }
    }
    applications_.erase(processID);
    if (applications_.size() >= applicationCacheLimit) {
        applications_.clear();
    }
    const AccessiblePtr desktop(calls_->get_desktop(0));
    if (!desktop) {
        return {};
    }
    ErrorSlot error;
    const int count = calls_->accessible_get_child_count(desktop.get(), error.out());
    // A failure to list a child ends the search through `error`. The process is asked with an
    // error slot of its own, so one application that does not answer does not hide those after it.
    for (int i = 0; i < count && !error; ++i) {
        AccessiblePtr candidate(
            calls_->accessible_get_child_at_index(desktop.get(), i, error.out()));
        if (!candidate) {
            continue;
        }
        ErrorSlot pidError;
        const guint process = calls_->accessible_get_process_id(candidate.get(), pidError.out());
        if (!pidError && static_cast<std::int32_t>(process) == processID) {
            // Cached before describe() runs: the watch in there finds the application's connection
            // through this map.
            applications_[processID] = retained(candidate.get());
            describe(candidate.get(), processID);
            return candidate;
        }
    }
    return {};
}

namespace {

std::string busName(AtspiAccessible* object) {
    const auto* remote = reinterpret_cast<const AtspiObject*>(object);
    return remote->app != nullptr && remote->app->bus_name != nullptr ? remote->app->bus_name : "";
}

} // namespace

std::optional<ApplicationInfo> AtspiSession::describe(AtspiAccessible* root,
                                                      std::int32_t processID) {
    // An application already marked silent is not asked again, which would cost the caller another
    // timeout.
    if (isSilent(processID)) {
        return std::nullopt;
    }
    const SilenceWatch watch(*this, processID);
    // The toolkit is a property of the application's root object only.
    ErrorSlot error;
    const auto toolkitName = takeString(calls_->accessible_get_toolkit_name(root, error.out()));
    if (error || !toolkitName) {
        return std::nullopt;
    }
    ApplicationInfo info;
    info.processID = processID;
    info.toolkit = *toolkitName;
    // The version is a request of its own. It is passed as a function, so it is sent only if the
    // choice of the profile calls for it.
    info.profile = &ToolkitProfiles::profileFor(info.toolkit, [&]() -> std::optional<std::string> {
        auto version = takeString(calls_->accessible_get_toolkit_version(root, error.out()));
        return error ? std::nullopt : version;
    });
    info.windowRelative = info.profile->geometry.coordinatesRelativeToWindow;
    if (info.profile->tree.pagesPublishedWhenAsked) {
        askForWebContents(root);
    }
    if (infos_.size() >= applicationCacheLimit) {
        infos_.clear();
    }
    // Stored before the adjustment below: whether the window is a native Wayland one depends on
    // the compositor's latest report, so the cached copy keeps the profile's value and
    // applicationInfo decides anew at each call.
    infos_[busName(root)] = info;
    if (nativeWindow(processID)) {
        info.windowRelative = true;
    }
    return info;
}

void AtspiSession::askForWebContents(AtspiAccessible* root) {
    // Chromium 156, started while the desktop's switch was on, publishes only its own window
    // until an assistive technology asks one of its objects for its attributes (the request a
    // screen reader makes): then it builds the tree of every page, within 0.1 to 0.3 s. The
    // answer itself is not needed, and one request per application is enough.
    if (askedForWebContents_.size() >= applicationCacheLimit) {
        askedForWebContents_.clear();
    }
    // insert() reports whether the name was new, so the check and the mark are one step. The mark
    // is set before the request, which is therefore not repeated even if it fails.
    if (!askedForWebContents_.insert(busName(root)).second) {
        return;
    }
    ErrorSlot ignored;
    const HashTablePtr attributes(calls_->accessible_get_attributes(root, ignored.out()));
}

// Information is kept per connection, so any object of an application finds what describe()
// learned from its root.
ApplicationInfo AtspiSession::applicationInfo(AtspiAccessible* object) {
    if (const auto it = infos_.find(busName(object)); it != infos_.end()) {
        // The set is emptied by beginCapture, so the toolkit is noted once per capture and
        // application.
        if (notedApplications_.insert(it->first).second) {
            note("toolkit " + it->second.toolkit + ": profile " +
                 std::string(it->second.profile->label));
        }
        ApplicationInfo info = it->second;
        if (nativeWindow(info.processID)) {
            info.windowRelative = true;
        }
        return info;
    }
    // An object reached other than through its application (rare): its process, then its
    // application's root.
    ErrorSlot error;
    const auto processID =
        static_cast<std::int32_t>(calls_->accessible_get_process_id(object, error.out()));
    if (error) {
        return {};
    }
    const AccessiblePtr root = isSilent(processID) ? nullptr : application(processID, false);
    // One process can hold several connections. The root speaks for this object only if both are
    // on the same one; otherwise its toolkit could be the wrong one.
    if (root && busName(root.get()) == busName(object)) {
        if (const auto info = describe(root.get(), processID)) {
            return *info;
        }
    }
    // Not put into the cache, so the application is looked up again at the next object instead of
    // staying unknown.
    ApplicationInfo unknown;
    unknown.processID = processID;
    return unknown;
}

x11::LookupResult AtspiSession::windowAt(int x, int y) {
    if (!compositorWindows_) {
        return calls_->windowUnderPoint(x, y);
    }
    if (!compositorContext_ || !compositorContext_->window) {
        return {std::nullopt, "the compositor reported no window under the pointer"};
    }
    const CompositorWindow& window = *compositorContext_->window;
    // The middle of the pixel is tested, not its corner: pixel 10, 20 becomes the point 10.5,
    // 20.5, which keeps a pixel on the window's edge clear of rounding at the border.
    const Point point{static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5};
    if (!window.frame.contains(point)) {
        return {std::nullopt, "the point is outside the window the compositor reported"};
    }
    const Rect buffer = window.buffer.standardized();
    const Rect frame = window.frame.standardized();
    x11::WindowUnderPoint found;
    found.window = static_cast<unsigned long>(window.id);
    found.processID = window.processID;
    found.x = static_cast<int>(buffer.minX());
    found.y = static_cast<int>(buffer.minY());
    found.width = static_cast<int>(buffer.width());
    found.height = static_cast<int>(buffer.height());
    // The buffer includes what is drawn around the frame, such as a shadow, and the extents are
    // the margins between the two. A buffer from 90 to 710 and a frame from 100 to 700 give x 90,
    // width 620, and 10 each for left and right.
    found.frameExtents = x11::FrameExtents{static_cast<int>(frame.minX() - buffer.minX()),
                                           static_cast<int>(buffer.maxX() - frame.maxX()),
                                           static_cast<int>(frame.minY() - buffer.minY()),
                                           static_cast<int>(buffer.maxY() - frame.maxY())};
    return {found, {}};
}

std::optional<x11::WindowUnderPoint> AtspiSession::placement(const x11::WindowUnderPoint& window) {
    if (!compositorWindows_) {
        return calls_->placement(window);
    }
    // The compositor's report stands in for asking again: the window is returned unchanged while
    // the report still names it, and nothing once it names another.
    if (!compositorContext_ || !compositorContext_->window ||
        compositorContext_->window->id != window.window) {
        return std::nullopt;
    }
    return window;
}

void AtspiSession::noteCompositorWindow(const PointerContext& context) {
    compositorContext_ = context;
}

// The reported window, if it belongs to this process and is a Wayland client's. describe() and
// applicationInfo take the application's coordinates as relative to the window when there is one.
std::optional<CompositorWindow> AtspiSession::nativeWindow(std::int32_t processID) const {
    if (!compositorWindows_ || !compositorContext_ || !compositorContext_->window ||
        compositorContext_->window->processID != processID ||
        compositorContext_->window->client != ClientKind::wayland) {
        return std::nullopt;
    }
    return compositorContext_->window;
}

double AtspiSession::compositorClientScale() const {
    return compositorContext_ ? WindowCoordinates::clientScale(*compositorContext_) : 1;
}

void AtspiSession::beginCapture() {
    // A capture's nodes hold each other (a node its children, a child its parent): those
    // answers are dropped, so that the nodes end with the last handle to them instead of
    // keeping each other, and the session, alive.
    for (const auto& [key, weak] : interned_) {
        // The map does not own its nodes, so some may be gone already; lock() is then empty.
        if (const std::shared_ptr<AtspiNode> node = weak.lock()) {
            node->children.reset();
            node->parent.reset();
        }
    }
    interned_.clear();
    hits.clear();
    focused.clear();
    lastHit = ax::Element();
    hitWindow = ax::Element();
    windowOrigins.clear();
    // An application marked silent gets a new chance with each capture. Roles, names, locales and
    // application roots are not cleared here and serve later captures too.
    silent.clear();
    notes_.clear();
    notedApplications_.clear();
}

void AtspiSession::note(std::string text) {
    constexpr std::size_t noteLimit = 16;
    // Repeated notes are dropped, and so are new ones once sixteen are held.
    if (notes_.size() < noteLimit &&
        std::find(notes_.begin(), notes_.end(), text) == notes_.end()) {
        notes_.push_back(std::move(text));
    }
}

std::vector<std::string> AtspiSession::takeNotes() {
    std::vector<std::string> taken;
    // The swap leaves the session's list empty, so each note is handed out once.
    taken.swap(notes_);
    return taken;
}

SilenceWatch::SilenceWatch(AtspiSession& session, std::int32_t processID)
    : session_(session)
    , processID_(processID)
    , start_(std::chrono::steady_clock::now()) {
    session_.keepOnOwnContext(processID_);
}

SilenceWatch::~SilenceWatch() {
    // Repeated at the end because the application, or its connection, may have been found only
    // while the watch was running.
    session_.keepOnOwnContext(processID_);
    const auto elapsed = std::chrono::steady_clock::now() - start_;
    // Nine tenths of the timeout: no answering application takes that long for one request.
    if (elapsed >= std::chrono::milliseconds(session_.timeoutMilliseconds() * 9 / 10)) {
        session_.silent.insert(processID_);
    }
}

std::optional<AtspiSession::KnownRole> AtspiSession::knownRole(const std::string& key) const {
    const auto it = roles_.find(key);
    return it == roles_.end() ? std::nullopt : std::optional(it->second);
}

void AtspiSession::rememberRole(const std::string& key, KnownRole role) {
    // Checked before the key is looked up, so even replacing a known role empties a full cache.
    if (roles_.size() >= roleCacheLimit) {
        roles_.clear();
    }
    roles_[key] = role;
}

void AtspiSession::rememberLongText(const std::string& key, bool isLong) {
    // Only long texts are kept. A missing key therefore means either a text known not to be long
    // or one never measured.
    if (!isLong) {
        longTexts_.erase(key);
        return;
    }
    if (longTexts_.size() >= roleCacheLimit) {
        longTexts_.clear();
    }
    longTexts_.insert(key);
}

// The pointer leads into the map: it is valid only until the entry is forgotten or
// rememberTopLevel empties a full map, so it must not be held across those calls.
const AtspiSession::KnownTopLevel* AtspiSession::knownTopLevel(std::int32_t processID,
                                                               unsigned long window) const {
    const auto it = topLevels_.find({processID, window});
    return it == topLevels_.end() ? nullptr : &it->second;
}

void AtspiSession::rememberTopLevel(std::int32_t processID, unsigned long window,
                                    KnownTopLevel topLevel) {
    if (topLevels_.size() >= applicationCacheLimit) {
        topLevels_.clear();
    }
    topLevels_[{processID, window}] = std::move(topLevel);
}

void AtspiSession::forgetTopLevel(std::int32_t processID, unsigned long window) {
    topLevels_.erase({processID, window});
}

std::optional<std::string> AtspiSession::knownName(AtspiAccessible* root) const {
    // Filed under the connection's name and not the object's path, so the entry ends up unused
    // when the application restarts under a new name.
    const auto it = names_.find(busName(root));
    return it == names_.end() ? std::nullopt : std::optional(it->second);
}

void AtspiSession::rememberName(AtspiAccessible* root, const std::string& name) {
    if (names_.size() >= applicationCacheLimit) {
        names_.clear();
    }
    names_[busName(root)] = name;
}

std::optional<AtspiSession::KnownLocale> AtspiSession::knownLocale(AtspiAccessible* root) const {
    // Nothing means the locale was never remembered for this connection.
    const auto it = locales_.find(busName(root));
    return it == locales_.end() ? std::nullopt : std::optional(it->second);
}

void AtspiSession::rememberLocale(AtspiAccessible* root, KnownLocale locale) {
    if (locales_.size() >= applicationCacheLimit) {
        locales_.clear();
    }
    locales_[busName(root)] = std::move(locale);
}

std::shared_ptr<AtspiNode> AtspiSession::interned(const std::string& key) const {
    const auto it = interned_.find(key);
    // An entry can outlive its node, since the map holds it weakly; the caller then gets null, as
    // for an unknown key, and has to make a new node.
    return it == interned_.end() ? nullptr : it->second.lock();
}

void AtspiSession::intern(const std::string& key, const std::shared_ptr<AtspiNode>& node) {
    // Replaces an expired entry of the same key. The caller must keep its own handle, as this one
    // does not keep the node alive.
    interned_[key] = node;
}

} // namespace skerra::atspi
