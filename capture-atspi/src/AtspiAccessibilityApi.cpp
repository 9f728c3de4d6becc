// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/atspi/AtspiAccessibilityApi.h"

#include "AtspiAnswers.h"
#include "AtspiApplications.h"
#include "AtspiCallReplay.h"
#include "AtspiCaret.h"
#include "AtspiDesktopFocus.h"
#include "AtspiFocus.h"
#include "AtspiFocusTracker.h"
#include "AtspiHitTest.h"
#include "AtspiNode.h"
#include "AtspiReadAhead.h"
#include "AtspiRequest.h"
#include "AtspiSession.h"
#include "AtspiTextReads.h"
#include "AtspiTextWindows.h"
#include "AtspiWrittenText.h"
#include "skerra/capture/atspi/AccessibilityBus.h"
#include "skerra/capture/atspi/AtspiRoles.h"
#include "skerra/core/Utf16.h"

#include <cmath>

namespace skerra::atspi {

namespace {

namespace Statuses = ax::Statuses;

} // namespace

// Answers element, attribute and hit-test requests from AT-SPI trees, live or replayed from a
// recording. Most requests open an AtspiRequest, which gives either a refusal or the node behind
// the element; the node's kind then chooses the reading, and the result becomes a status with an
// optional value. The work shares one AtspiSession, which holds the known hits, the accessibility
// switch and the windows. Methods without such a request, such as startRecording(), lock the
// session's mutex themselves. The focus tracker is made only after followFocus() has asked for it,
// at once or at a later focus request.
AtspiAccessibilityApi::AtspiAccessibilityApi(std::int32_t ownProcessID)
    : session_(std::make_shared<AtspiSession>(ownProcessID)) {}

AtspiAccessibilityApi::AtspiAccessibilityApi(std::shared_ptr<AtspiSession> session)
    : session_(std::move(session)) {}

std::variant<std::unique_ptr<AtspiAccessibilityApi>, std::string>
AtspiAccessibilityApi::replaying(const nlohmann::json& calls,
                                 const std::optional<PointerContext>& compositor) {
    // Entries that cannot be read as a recording come back as the string alternative, and no
    // session is made.
    auto replay = AtspiCallReplay::fromEntries(calls);
    if (auto* error = std::get_if<std::string>(&replay)) {
        return std::move(*error);
    }
    // No process of a recording is this one.
    auto session = std::make_shared<AtspiSession>(
        -1, std::move(std::get<std::unique_ptr<AtspiCallReplay>>(replay)));
    // Nobody else holds the session yet, so it is set up without its mutex. Compositor windows are
    // switched on before the first one is noted.
    if (compositor) {
        session->useCompositorWindows();
        session->noteCompositorWindow(*compositor);
    }
    return std::unique_ptr<AtspiAccessibilityApi>(new AtspiAccessibilityApi(std::move(session)));
}

void AtspiAccessibilityApi::startRecording() {
    const std::lock_guard lock(session_->mutex);
    session_->startRecording();
}

nlohmann::json AtspiAccessibilityApi::takeRecording() {
    const std::lock_guard lock(session_->mutex);
    return session_->takeRecording();
}

std::vector<std::string> AtspiAccessibilityApi::unansweredRequests() const {
    const std::lock_guard lock(session_->mutex);
    return session_->unansweredRequests();
}

std::vector<std::string> AtspiAccessibilityApi::unaskedRequests() const {
    const std::lock_guard lock(session_->mutex);
    return session_->unaskedRequests();
}

AtspiAccessibilityApi::~AtspiAccessibilityApi() {
    // The tracker's thread needs the lock to end.
    focus_.reset();
    // The answers of the last capture hold elements, and elements hold the session.
    const std::lock_guard lock(session_->mutex);
    // Called for its side effect: dropping the old answers breaks the ring from session to answers
    // to elements and back, which would otherwise keep the session alive. The lock ends with this
    // body, before the session_ member is released, so the mutex outlives its guard.
    session_->beginCapture();
}

void AtspiAccessibilityApi::openX11AtStart() {
    const std::lock_guard lock(session_->mutex);
    session_->openWindowsAtStart();
}

// Both bus calls run before the mutex is taken, so a slow bus does not hold up other requests. A
// switch that is already on gives true without a turn-on time, since this process did not turn it
// on. An unknown state does not equal true and therefore goes on to the set.
bool AtspiAccessibilityApi::turnSwitchOn() {
    if (AccessibilityBus::isEnabled() == true) {
        return true;
    }
    if (!AccessibilityBus::setEnabled(true)) {
        return false;
    }
    // Taken once the bus has it: an application started until then may have read it off.
    const auto when = AccessibilitySwitch::now();
    const std::lock_guard lock(session_->mutex);
    session_->switchTurnedOnAt(when);
    return true;
}

void AtspiAccessibilityApi::useCompositorWindows() {
    const std::lock_guard lock(session_->mutex);
    session_->useCompositorWindows();
}

void AtspiAccessibilityApi::noteCompositorWindow(const PointerContext& context) {
    const std::lock_guard lock(session_->mutex);
    session_->noteCompositorWindow(context);
}

// The wish is kept even when the session is not ready. attributeValue() then makes the tracker at
// the next request for the system-wide focus.
void AtspiAccessibilityApi::followFocus() {
    const std::lock_guard lock(session_->mutex);
    followingFocus_ = true;
    if (!focus_ && session_->ready()) {
        focus_ = std::make_unique<AtspiFocusTracker>(*session_);
    }
}

// Not a plain query: it begins a new capture, which lets go of the last one's answers, before it
// asks whether the session is ready.
bool AtspiAccessibilityApi::isProcessTrusted() {
    const std::lock_guard lock(session_->mutex);
    session_->beginCapture();
    return session_->ready();
}

std::vector<std::string> AtspiAccessibilityApi::takeNotes() {
    const std::lock_guard lock(session_->mutex);
    return session_->takeNotes();
}

// Works on the bus alone and leaves the session untouched, so it needs no lock. The outcome of the
// set is not reported.
void AtspiAccessibilityApi::requestTrust() {
    AccessibilityBus::setEnabled(true);
}

// The node is interned under a fixed key, so repeated calls give elements of the same node for as
// long as the session keeps it.
ax::Element AtspiAccessibilityApi::systemWideElement() {
    const std::lock_guard lock(session_->mutex);
    const std::string key = "system-wide";
    if (NodePtr existing = session_->interned(key)) {
        return elementOf(existing);
    }
    auto node = std::make_shared<AtspiNode>(AtspiNode::Kind::systemWide, session_);
    node->identity = 1;
    session_->intern(key, node);
    return elementOf(node);
}

ax::Element AtspiAccessibilityApi::applicationElement(std::int32_t processID) {
    const std::lock_guard lock(session_->mutex);
    return elementOf(applicationNode(session_, processID));
}

// The element is ignored: the timeout holds for the whole session. The test is written as
// !(seconds > 0) so that NaN is refused along with zero and negative values. The upper limit keeps
// the product well inside an int: 3600 seconds give 3,600,000 milliseconds, and 0.25 gives 250.
ax::Status AtspiAccessibilityApi::setMessagingTimeout(const ax::Element&, float seconds) {
    if (!(seconds > 0) || seconds > 3600) {
        return Statuses::illegalArgument;
    }
    const std::lock_guard lock(session_->mutex);
    session_->setTimeout(static_cast<int>(std::lround(seconds * 1000)));
    return Statuses::success;
}

// The root's kind decides where the search starts: the system-wide element finds the window and
// then its application, an application searches itself, an object descends from itself, and a text
// run can only answer with itself.
ax::ElementAnswer AtspiAccessibilityApi::elementAtPosition(const ax::Element& root, float x,
                                                           float y) {
    const AtspiRequest request(*session_, root, AtspiRequest::Needs::bus);
    if (request.refusal()) {
        return {*request.refusal(), std::nullopt};
    }
    const NodePtr& node = request.node();
    const std::optional<ScreenPixel> pixel =
        screenPixel(static_cast<double>(x), static_cast<double>(y));
    if (!pixel) {
        return {Statuses::illegalArgument, std::nullopt};
    }
    const int px = pixel->x;
    const int py = pixel->y;
    switch (node->kind) {
    case AtspiNode::Kind::systemWide: {
        const auto window = session_->windowAt(px, py);
        if (!window.found) {
            return {Statuses::noValue, std::nullopt};
        }
        const NodePtr application = applicationNode(session_, window.found->processID);
        if (application->kind == AtspiNode::Kind::unreachable) {
            // This process's own window: answered without a request.
            return {Statuses::success, elementOf(application)};
        }
        return hitInApplication(*application, px, py, window.found);
    }
    // Hits are keyed by process and whole pixel, so two points that convert to the same pixel
    // share one answer. A stored answer is returned as it is, whatever its status.
    case AtspiNode::Kind::application: {
        // The capture asks again through the application after preparing it.
        if (const auto it = session_->hits.find(std::tuple{node->processID, px, py});
            it != session_->hits.end()) {
            return it->second;
        }
        // A window of another process at this point does not end the search. It is dropped, and
        // hitInApplication() goes on without a window.
        auto window = session_->windowAt(px, py).found;
        if (window && window->processID != node->processID) {
            window.reset();
        }
        return hitInApplication(*node, px, py, window);
    }
    case AtspiNode::Kind::object:
        return descend(node, px, py);
    // There is nothing below a run to descend to. Extents that cannot be read give noValue, just
    // like a point outside them.
    case AtspiNode::Kind::textRun: {
        const auto rect = NodeReads::extents(*node);
        if (rect.value && contains(*rect.value, px, py)) {
            return {Statuses::success, root};
        }
        return {Statuses::noValue, std::nullopt};
    }
    case AtspiNode::Kind::unreachable:
        break;
    }
    // Only an unreachable node gets here; the other kinds have returned inside the switch.
    return {Statuses::cannotComplete, std::nullopt};
}

ax::ProcessAnswer AtspiAccessibilityApi::processID(const ax::Element& element) {
    const AtspiRequest request(*session_, element, AtspiRequest::Needs::element);
    const NodePtr& node = request.node();
    // The refusal is tested first, so the node is looked at only when the request went through. A
    // refusal of any kind and the system-wide element, which belongs to no single process, both
    // give invalidElement; a node without a positive process ID gives cannotComplete.
    if (request.refusal() || node->kind == AtspiNode::Kind::systemWide) {
        return {Statuses::invalidElement, 0};
    }
    if (node->processID <= 0) {
        return {Statuses::cannotComplete, 0};
    }
    return {Statuses::success, node->processID};
}

void AtspiAccessibilityApi::readAhead(const std::vector<ax::Element>& elements,
                                      ax::ReadAhead what) {
    if (elements.empty()) {
        return;
    }
    // The children of one element, of one application: asked as one request of the port.
    const AtspiRequest request(*session_, elements.front(),
                               AtspiRequest::Needs::answeringApplication);
    if (request.refusal()) {
        return;
    }
    std::vector<NodePtr> nodes;
    nodes.reserve(elements.size());
    for (const ax::Element& element : elements) {
        // The request covers only the first element's application, so elements of another process
        // are skipped, as are those without a node. The rest keep their order.
        if (NodePtr node = nodeOf(element); node && node->processID == request.node()->processID) {
            nodes.push_back(std::move(node));
        }
    }
    // The qualifier is needed because the member function of the same name hides the free one. The
    // flag is true only when texts are wanted along with the frames.
    atspi::readAhead(nodes, what == ax::ReadAhead::framesAndTexts);
}

// Works in two stages. The system-wide element, applications and unreachable nodes are answered
// inside the switch; objects and text runs leave it and share the chain of attribute tests below.
// An attribute that no test takes ends as unsupported.
ax::ValueAnswer AtspiAccessibilityApi::attributeValue(const ax::Element& element,
                                                      ax::Attribute attribute) {
    const AtspiRequest request(*session_, element, AtspiRequest::Needs::answeringApplication);
    if (request.refusal()) {
        return {*request.refusal(), std::nullopt};
    }
    const NodePtr& node = request.node();
    switch (node->kind) {
    case AtspiNode::Kind::unreachable:
        return {Statuses::cannotComplete, std::nullopt};
    case AtspiNode::Kind::systemWide:
        if (attribute == ax::Attribute::focusedUIElement) {
            // Makes up for a followFocus() that came before the session was ready. When focus is
            // not followed, desktopFocus() gets a null last focus and has to do without it.
            if (followingFocus_ && !focus_) {
                focus_ = std::make_unique<AtspiFocusTracker>(*session_);
            }
            if (auto focused = desktopFocus(session_, focus_ ? focus_->last() : nullptr)) {
                return {Statuses::success, ax::Value{std::move(*focused)}};
            }
            return {Statuses::noValue, std::nullopt};
        }
        return unsupported();
    case AtspiNode::Kind::application:
        if (attribute == ax::Attribute::role) {
            return {Statuses::success, ax::Value{ElementRole::application}};
        }
        if (attribute == ax::Attribute::children) {
            return toAnswer(windows(*node));
        }
        if (attribute == ax::Attribute::focusedUIElement) {
            if (auto focused = focusedElement(*node)) {
                return {Statuses::success, ax::Value{std::move(*focused)}};
            }
            return {Statuses::noValue, std::nullopt};
        }
        if (attribute == ax::Attribute::manualAccessibility) {
            // The followed switch is asked first because it costs no request. Only when it is
            // unknown is the bus read, and the result is noted so that state() can answer the next
            // time, provided the switch is being followed.
            if (const auto known = session_->accessibilitySwitch().state()) {
                return {Statuses::success, ax::Value{*known}};
            }
            // A recorded desktop had the switch on: its applications published their trees.
            const auto enabled = session_->calls().reachesDesktop() ? AccessibilityBus::isEnabled()
                                                                    : std::optional<bool>(true);
            if (!enabled) {
                return {Statuses::cannotComplete, std::nullopt};
            }
            session_->accessibilitySwitch().note(*enabled);
            return {Statuses::success, ax::Value{*enabled}};
        }
        if (attribute == ax::Attribute::title) {
            if (AtspiAccessible* root = applicationObject(*node)) {
                // Looks in the session's known names, then in the listed ones, and asks the
                // application only when both fail. A name it gives is remembered; an error or a
                // null string is not, so the next request asks again.
                auto known = session_->knownName(root);
                if (!known) {
                    known = listedName(root);
                }
                if (known) {
                    return stringAnswer(Read<std::string>{Statuses::success, std::move(known)});
                }
                ErrorSlot error;
                auto name = takeString(session_->calls().accessible_get_name(root, error.out()));
                if (!error && name) {
                    session_->rememberName(root, *name);
                }
                return stringAnswer(error ? Read<std::string>{Statuses::cannotComplete, {}}
                                          : Read<std::string>{Statuses::success, name});
            }
            return {Statuses::cannotComplete, std::nullopt};
        }
        return unsupported();
    case AtspiNode::Kind::object:
    case AtspiNode::Kind::textRun:
        break;
    }

    // From here on the node is an object or a text run; the switch has answered for the other
    // kinds.
    AtspiNode& target = *node;
    if (attribute == ax::Attribute::role) {
        // When no element role comes out, the status of the underlying role read tells the caller
        // why.
        const std::optional<ElementRole> role = NodeReads::elementRole(target);
        if (!role) {
            return {NodeReads::role(target).status, std::nullopt};
        }
        return {Statuses::success, ax::Value{*role}};
    }
    if (attribute == ax::Attribute::roleDescription) {
        // Only after the role: its name costs no request then.
        const Read<AtspiRole> role = NodeReads::role(target);
        if (!role.value) {
            return {role.status, std::nullopt};
        }
        return stringAnswer(Read<std::string>{Statuses::success, AtspiRoles::name(*role.value)});
    }
    // A password field is the only subrole reported. Other nodes give noValue rather than
    // unsupported, because the attribute itself is known.
    if (attribute == ax::Attribute::subrole) {
        if (isPassword(target)) {
            return {Statuses::success, ax::Value{ElementSubrole::secureTextField}};
        }
        return {Statuses::noValue, std::nullopt};
    }
    if (attribute == ax::Attribute::parent) {
        return toAnswer(NodeReads::parent(target));
    }
    if (attribute == ax::Attribute::children) {
        return toAnswer(NodeReads::children(target));
    }
    // Both attributes are halves of the same extents read. On failure only its status is passed
    // on, so the Point type used there does not matter for a size.
    if (attribute == ax::Attribute::position || attribute == ax::Attribute::size) {
        const auto rect = NodeReads::extents(target);
        if (!rect.value) {
            return toAnswer(Read<Point>{rect.status, std::nullopt});
        }
        if (attribute == ax::Attribute::position) {
            return {Statuses::success, ax::Value{rect.value->origin}};
        }
        return {Statuses::success, ax::Value{rect.value->size}};
    }
    if (attribute == ax::Attribute::value) {
        return valueOf(target);
    }
    if (attribute == ax::Attribute::title) {
        return stringAnswer(NodeReads::name(target));
    }
    if (attribute == ax::Attribute::description) {
        return stringAnswer(NodeReads::description(target));
    }
    if (attribute == ax::Attribute::headingLevel) {
        return toAnswer(NodeReads::headingLevel(target));
    }
    // These three attributes share one selectionOf() read and differ in what they make of it.
    if (attribute == ax::Attribute::selectedTextRange || attribute == ax::Attribute::selectedText ||
        attribute == ax::Attribute::selectedTextMarkerRange) {
        const auto selection = selectionOf(target);
        // Only noValue, meaning nothing is selected, leads on to the caret. Any other status is a
        // failed read and is passed on, so that an error is not mistaken for an empty selection.
        if (!selection.value && attribute == ax::Attribute::selectedTextRange &&
            selection.status == Statuses::noValue) {
            // Nothing selected: the caret, as an empty range.
            const Read<TextRange> caret = caretOf(target);
            if (!caret.value) {
                return toAnswer(caret);
            }
            // portRange() turns the node's own offsets into those the caller uses; ownRange() goes
            // the other way for ranges that come in as parameters. A caret is a range of length 0.
            return {Statuses::success, ax::Value{portRange(target, *caret.value)}};
        }
        if (!selection.value) {
            return toAnswer(Read<std::u16string>{selection.status, std::nullopt});
        }
        if (attribute == ax::Attribute::selectedTextRange) {
            return {Statuses::success, ax::Value{portRange(target, selection.value->range)}};
        }
        // An empty selection is a good answer for selectedTextRange, which has returned above, but
        // it has neither text nor a marker to give.
        if (selection.value->range.length == 0) {
            return {Statuses::noValue, std::nullopt};
        }
        if (attribute == ax::Attribute::selectedText) {
            return {Statuses::success, ax::Value{selection.value->text}};
        }
        // The marker is a fixed token without any offsets. It stands for the element's selection,
        // which parameterizedAttributeValue() looks up with selectionOf() when the marker is
        // handed back.
        if (!target.app.profile->text.selectionAcrossEmbeddedObjects) {
            return unsupported();
        }
        return {Statuses::success, ax::Value{ax::MarkerRange{std::string(selectionMarker)}}};
    }
    if (attribute == ax::Attribute::visibleCharacterRange) {
        // Text runs, objects without text and elements whose role is not a field are turned away
        // before the visible range is worked out.
        if (target.kind != AtspiNode::Kind::object || !NodeReads::hasText(target) ||
            !isField(NodeReads::elementRole(target))) {
            return unsupported();
        }
        const Read<TextRange> visible = visibleRange(target);
        if (!visible.value) {
            return toAnswer(visible);
        }
        return {Statuses::success, ax::Value{portRange(target, *visible.value)}};
    }
    if (attribute == ax::Attribute::language) {
        return languageOf(target);
    }
    if (attribute == ax::Attribute::numberOfCharacters) {
        return TextWindows::numberOfCharacters(target);
    }
    return unsupported();
}

// A parameter of the wrong type gives illegalArgument, while an attribute that does not suit the
// node's kind matches no branch and ends as parameterizedAttributeUnsupported. Keep the two apart:
// the first blames the call, the second the element.
ax::ValueAnswer AtspiAccessibilityApi::parameterizedAttributeValue(const ax::Element& element,
                                                                   ax::Attribute attribute,
                                                                   const ax::Value& parameter) {
    const AtspiRequest request(*session_, element, AtspiRequest::Needs::answeringApplication);
    if (request.refusal()) {
        return {*request.refusal(), std::nullopt};
    }
    const NodePtr& node = request.node();
    if (node->kind == AtspiNode::Kind::unreachable) {
        return {Statuses::cannotComplete, std::nullopt};
    }
    const bool textual =
        node->kind == AtspiNode::Kind::object || node->kind == AtspiNode::Kind::textRun;
    // At most one of these three is set, since the parameter holds one type at a time. The
    // branches test the one they need for null before using it.
    const auto* point = std::get_if<Point>(&parameter);
    const auto* range = std::get_if<TextRange>(&parameter);
    const auto* marker = std::get_if<ax::MarkerRange>(&parameter);
    if (attribute == ax::Attribute::rangeForPosition && textual) {
        if (point == nullptr) {
            return {Statuses::illegalArgument, std::nullopt};
        }
        // A password field gives no offset for a point, so no position within its text is told.
        if (isPassword(*node)) {
            return {Statuses::noValue, std::nullopt};
        }
        const std::optional<ScreenPixel> pixel = screenPixel(point->x, point->y);
        if (!pixel) {
            return {Statuses::illegalArgument, std::nullopt};
        }
        const auto offset = NodeReads::offsetAtPoint(*node, pixel->x, pixel->y);
        if (!offset.value) {
            return toAnswer(Read<TextRange>{offset.status, std::nullopt});
        }
        // The character at the offset, in the window it was read from or in the whole text.
        const auto content = node->window ? Read<ToolkitText>{} : NodeReads::text(*node);
        const std::u16string* held = node->window    ? &node->window->text()
                                     : content.value ? &content.value->text()
                                                     : nullptr;
        // Offsets count from the start of the whole text, while the held string may begin later.
        // With a window starting at 1000 and an offset of 1012, the character is at index 12 of
        // the window.
        const std::int64_t heldStart = node->window ? node->window->startIndex() : 0;
        // The length of the answer in UTF-16 units: 2 for a character stored as a surrogate pair,
        // otherwise 1. It stays 1 when no text could be read, so the answer still covers
        // something.
        std::size_t units = 1;
        if (held != nullptr) {
            Utf16::codePointAt(*held, static_cast<std::size_t>(*offset.value - heldStart), &units);
        }
        return {Statuses::success,
                ax::Value{
                    portRange(*node, TextRange{*offset.value, static_cast<std::int64_t>(units)})}};
    }
    if (attribute == ax::Attribute::boundsForRange && textual) {
        if (range == nullptr) {
            return {Statuses::illegalArgument, std::nullopt};
        }
        // The caller's range in the node's own offsets; when it has no counterpart there, the
        // answer is noValue.
        const std::optional<TextRange> own = ownRange(*node, *range);
        if (!own) {
            return {Statuses::noValue, std::nullopt};
        }
        // A web selection's rectangle is that of the pieces it takes: the extents of the
        // embedded objects at its ends reach beyond it.
        if (node->selection && node->selection->value && node->selection->value->range == *own &&
            !node->selection->value->bounds.isNull()) {
            return {Statuses::success, ax::Value{node->selection->value->bounds}};
        }
        return toAnswer(NodeReads::rangeExtents(*node, *own));
    }
    if (attribute == ax::Attribute::stringForRange && node->kind == AtspiNode::Kind::object) {
        if (range == nullptr) {
            return {Statuses::illegalArgument, std::nullopt};
        }
        return TextWindows::stringForRange(*node, *range);
    }
    if (attribute == ax::Attribute::attributedStringForRange && textual) {
        if (range == nullptr) {
            return {Statuses::illegalArgument, std::nullopt};
        }
        return attributedString(*node, *range);
    }
    // Markers are understood under the same profile setting that lets attributeValue() give them
    // out. For other applications the attribute counts as unsupported.
    if ((attribute == ax::Attribute::stringForTextMarkerRange ||
         attribute == ax::Attribute::boundsForTextMarkerRange) &&
        node->kind == AtspiNode::Kind::object &&
        node->app.profile->text.selectionAcrossEmbeddedObjects) {
        // The only token accepted is the one given for selectedTextMarkerRange; any other cannot
        // be tied to a selection.
        if (marker == nullptr || marker->token != selectionMarker) {
            return {Statuses::illegalArgument, std::nullopt};
        }
        const auto selection = selectionOf(*node);
        // Holding a marker does not promise a selection: one that cannot be read or has become
        // empty gives noValue.
        if (!selection.value || selection.value->range.length == 0) {
            return {Statuses::noValue, std::nullopt};
        }
        if (attribute == ax::Attribute::stringForTextMarkerRange) {
            return {Statuses::success, ax::Value{selection.value->text}};
        }
        // Bounds kept with the selection are preferred. When they are null, the rectangle is taken
        // from the extents of the selected range.
        if (!selection.value->bounds.isNull()) {
            return {Statuses::success, ax::Value{selection.value->bounds}};
        }
        return toAnswer(NodeReads::rangeExtents(*node, selection.value->range));
    }
    return {Statuses::parameterizedAttributeUnsupported, std::nullopt};
}

// Decided from the node's kind and the attribute alone, without needing the application to answer.
// What cannot be set is a successful answer of false, not an error.
ax::SettableAnswer AtspiAccessibilityApi::isAttributeSettable(const ax::Element& element,
                                                              ax::Attribute attribute) {
    const AtspiRequest request(*session_, element, AtspiRequest::Needs::element);
    if (request.refusal()) {
        return {*request.refusal(), false};
    }
    const NodePtr& node = request.node();
    return {Statuses::success, node->kind == AtspiNode::Kind::application &&
                                   attribute == ax::Attribute::manualAccessibility};
}

ax::Status AtspiAccessibilityApi::setAttributeValue(const ax::Element& element,
                                                    ax::Attribute attribute,
                                                    const ax::Value& value) {
    const AtspiRequest request(*session_, element, AtspiRequest::Needs::element);
    if (request.refusal()) {
        return *request.refusal();
    }
    const NodePtr& node = request.node();
    // The one thing that can be set is manualAccessibility on an application element. Anything
    // else is refused before the value's type is looked at.
    if (node->kind != AtspiNode::Kind::application ||
        attribute != ax::Attribute::manualAccessibility) {
        return Statuses::attributeUnsupported;
    }
    const bool* enable = std::get_if<bool>(&value);
    if (enable == nullptr) {
        return Statuses::illegalArgument;
    }
    // The desktop's switch: applications that start from now on publish their trees.
    if (session_->calls().reachesDesktop() && !AccessibilityBus::setEnabled(*enable)) {
        return Statuses::cannotComplete;
    }
    // Noted only after the bus has accepted it, without waiting for the announcement. An
    // announcement of the same value later leaves the recorded turn-on time as it was.
    session_->accessibilitySwitch().note(*enable);
    return Statuses::success;
}

} // namespace skerra::atspi
