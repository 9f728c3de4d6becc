// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiNode.h"

#include "ApplicationShapes.h"
#include "AtspiCollection.h"
#include "AtspiReadAhead.h"
#include "AtspiTextWindows.h"
#include "LayoutHyphens.h"
#include "QtBlockOffset.h"
#include "TerminalScreen.h"
#include "skerra/capture/atspi/AtspiRoles.h"
#include "skerra/core/CharacterSearch.h"
#include "skerra/core/IntegerConversion.h"
#include "skerra/core/ListMarkers.h"
#include "skerra/core/Utf16.h"
#include "skerra/core/WindowCoordinates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace skerra::atspi {

std::optional<ScreenPixel> screenPixel(double x, double y) {
    const auto column = IntegerConversion::truncated<int>(std::floor(x));
    const auto row = IntegerConversion::truncated<int>(std::floor(y));
    if (!column || !row) {
        return std::nullopt;
    }
    return ScreenPixel{*column, *row};
}

std::optional<WindowMapping> windowOrigin(const AtspiNode& node) {
    if (!node.app.windowRelative) {
        return std::nullopt;
    }
    const auto it = node.session->windowOrigins.find(node.app.processID);
    if (it == node.session->windowOrigins.end()) {
        return std::nullopt;
    }
    return it->second;
}

namespace {

constexpr int childLimit = 1000;
constexpr char16_t embeddedObject = u'\uFFFC';
// The registry owns the desktop, the parent of every application.
constexpr std::string_view desktopBus = "org.a11y.atspi.Registry\n";

std::uint64_t fnv1a(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash == 0 ? 1 : hash;
}

template <typename T>
Read<T> failed() {
    return Read<T>{ax::Statuses::cannotComplete, std::nullopt};
}

template <typename T>
Read<T> unsupported() {
    return Read<T>{ax::Statuses::attributeUnsupported, std::nullopt};
}

template <typename T>
Read<T> answer(T value) {
    return Read<T>{ax::Statuses::success, std::move(value)};
}

template <typename T>
Read<T> none() {
    return Read<T>{ax::Statuses::noValue, std::nullopt};
}

// Containers of text with embedded objects expose their text with a U+FFFC for each embedded
// child; their text is presented as runs between those children. A word processor's
// paragraph is presented the same way, as one run.
bool presentsRuns(AtspiNode& node) {
    if (node.kind != AtspiNode::Kind::object || !NodeReads::hasText(node)) {
        return false;
    }
    if (!node.app.profile->text.embeddedObjectRuns) {
        return ApplicationShapes::isWordProcessorParagraph(node);
    }
    const std::optional<ElementRole> role = NodeReads::elementRole(node);
    return role != ElementRole::textField && role != ElementRole::textArea &&
           role != ElementRole::comboBox && role != ElementRole::staticText &&
           role != ElementRole::link;
}

NodePtr textRun(const NodePtr& owner, TextRange range, std::size_t index) {
    const std::string key = objectKey(owner->object.get()) + "\nrun " + std::to_string(index);
    if (NodePtr existing = owner->session->interned(key)) {
        return existing;
    }
    auto node = std::make_shared<AtspiNode>(AtspiNode::Kind::textRun, owner->session);
    node->identity = fnv1a(key);
    node->processID = owner->processID;
    node->app = owner->app;
    node->object = retained(owner->object.get());
    node->owner = owner;
    node->run = range;
    node->parent = answer(elementOf(owner));
    node->children = answer(std::vector<ax::Element>{});
    owner->session->intern(key, node);
    return node;
}

// Chromium (156) and Gecko (Firefox ESR 153) answer the extents of a range holding embedded
// objects with a rectangle that reaches well beyond them. The range is the union of its
// embedded objects and of the extents of the text between them. Gecko answers every piece of
// an editable text box's text with an empty box at the screen's origin: a piece without a box
// leaves the range without one, so that the element's own frame stands for it. Goes when both
// browsers' range boxes end at the range's last character.
Read<Rect> webRangeExtents(AtspiNode& node, AtspiText* textInterface, TextRange range) {
    const Read<ToolkitText> content = NodeReads::text(node);
    if (!content.value) {
        return none<Rect>();
    }
    const std::u16string& text = content.value->text();
    const std::vector<NodePtr> embedded = NodeReads::embeddedObjects(node, text);
    const auto from = static_cast<std::size_t>(range.location);
    const auto to = std::min(static_cast<std::size_t>(range.end()), text.size());
    std::size_t index = static_cast<std::size_t>(
        std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(from), embeddedObject));
    Rect united = Rect::null();
    bool pieceWithoutBox = false;
    std::size_t pieceStart = from;
    int pieces = 0;
    const auto addPiece = [&](std::size_t pieceEnd) {
        const auto start = content.value->fromUtf16(static_cast<std::int64_t>(pieceStart));
        const auto end = content.value->fromUtf16(static_cast<std::int64_t>(pieceEnd));
        if (pieceEnd <= pieceStart || !start || !end || ++pieces > 4) {
            return;
        }
        ErrorSlot error;
        const RectPtr rect(node.session->calls().text_get_range_extents(
            textInterface, static_cast<gint>(*start), static_cast<gint>(*end),
            ATSPI_COORD_TYPE_SCREEN, error.out()));
        const auto usable = usableRect(rect.get());
        if (error || !usable || (usable->width() == 0 && usable->height() == 0)) {
            pieceWithoutBox = true;
            return;
        }
        united = united.united(*usable);
    };
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] != embeddedObject) {
            continue;
        }
        addPiece(i);
        pieceStart = i + 1;
        if (const std::size_t k = index++; k < embedded.size()) {
            if (const auto rect = NodeReads::extents(*embedded[k]); rect.value) {
                united = united.united(*rect.value);
            }
        }
    }
    addPiece(to);
    if (pieceWithoutBox) {
        node.session->note("range bounds around embedded objects: a piece of text without a box");
        return none<Rect>();
    }
    if (united.isNull()) {
        return none<Rect>();
    }
    node.session->note("range bounds built around embedded objects");
    return answer(united);
}

Rect shifted(const Rect& rect, const WindowMapping& origin) {
    return WindowCoordinates::toLayout(rect, origin);
}

// Whether the characters' boxes can be placed on the screen: a window-relative application's
// only once its window's origin is known.
bool boxesPlaced(AtspiNode& node) {
    return !node.app.profile->geometry.coordinatesRelativeToWindow || windowOrigin(node);
}

// The index of the character under a screen point among `length` indices, searched in the
// boxes of the toolkit offsets `toOffset` gives them.
Read<std::int64_t>
searchedIndex(AtspiNode& node, AtspiText* textInterface, std::int64_t length,
              const std::function<std::optional<std::int64_t>(std::int64_t)>& toOffset, int x,
              int y) {
    bool failedRequest = false;
    const auto box = [&](std::int64_t index) -> std::optional<Rect> {
        const auto offset = toOffset(index);
        if (failedRequest || !offset) {
            return std::nullopt;
        }
        const Read<Rect> found = NodeReads::characterBox(node, textInterface, *offset);
        failedRequest = found.status == ax::Statuses::cannotComplete;
        return found.value;
    };
    const Point point{static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5};
    const auto index = CharacterSearch::offsetAt(point, length, box);
    if (failedRequest) {
        return failed<std::int64_t>();
    }
    return index ? answer(*index) : none<std::int64_t>();
}

// The character under a screen point of an application that does not answer the offset at a
// point, found from the boxes of its whole text's characters.
Read<std::int64_t> searchedOffset(AtspiNode& node, AtspiText* textInterface,
                                  const ToolkitText& content, int x, int y) {
    return searchedIndex(
        node, textInterface, static_cast<std::int64_t>(content.text().size()),
        [&content](std::int64_t index) { return content.fromUtf16(index); }, x, y);
}

// The index at a screen point in a long text whose boxes are searched for it (GTK 4's), by
// toolkit offset over its count of characters, in the window read around the offset found;
// absent where the text is no longer long, to be read whole.
std::optional<Read<std::int64_t>> searchedInWindow(AtspiNode& node, int x, int y) {
    const Read<std::int64_t> count = TextWindows::characterCount(node);
    if (!count.value) {
        return Read<std::int64_t>{count.status, std::nullopt};
    }
    if (!node.window && *count.value <= TextWindows::longTextLength / 2) {
        TextWindows::forgetLong(node);
        return std::nullopt;
    }
    const TextPtr textInterface(node.session->calls().accessible_get_text_iface(node.object.get()));
    if (!textInterface || !boxesPlaced(node)) {
        return none<std::int64_t>();
    }
    const Read<std::int64_t> offset = searchedIndex(
        node, textInterface.get(), *count.value,
        [](std::int64_t index) { return std::optional<std::int64_t>(index); }, x, y);
    if (!offset.value) {
        return offset;
    }
    node.session->note("offset at the point searched in the character boxes");
    return TextWindows::indexAt(node, *offset.value);
}

// The toolkit's offset at a screen point, asked before the text is read.
struct AskedOffset {
    int offset = -1;
    bool failed = false;
};

AskedOffset plainOffsetAt(AtspiNode& node, int x, int y) {
    const TextPtr textInterface(node.session->calls().accessible_get_text_iface(node.object.get()));
    if (!textInterface) {
        return {};
    }
    ErrorSlot error;
    const int offset = node.session->calls().text_get_offset_at_point(
        textInterface.get(), x, y, ATSPI_COORD_TYPE_SCREEN, error.out());
    return AskedOffset{offset, static_cast<bool>(error)};
}

// GTK 3 (3.24.38) text views answer a range's extents by asking for every character's extents,
// each with a round trip to the X server of their own: tens of milliseconds for a paragraph;
// GTK 4 (4.8.3) answers no range extents at all. The first and last characters give the same
// rectangle for a range on one line; a range over several lines spans the element's width
// between them. Goes when GTK answers a range's extents in one step.
Read<Rect> gtkRangeExtents(AtspiNode& node, AtspiText* textInterface, std::int64_t start,
                           std::int64_t end) {
    // Both boxes asked at once: the application answers the second without a round trip
    // between them.
    const std::vector<Read<Rect>> boxes =
        NodeReads::characterBoxes(node, textInterface, {start, end - 1});
    const Read<Rect>& first = boxes[0];
    if (!first.value) {
        return first;
    }
    const Read<Rect>& last = boxes[1];
    if (!last.value) {
        return last;
    }
    Rect united = first.value->united(*last.value);
    if (last.value->minY() >= first.value->maxY()) {
        if (const auto frame = NodeReads::extents(node); frame.value) {
            united = united.united(
                Rect{frame.value->minX(), united.minY(), frame.value->width(), united.height()});
        }
    }
    return answer(united);
}

// The role of an object whose path names it for good, without a request: remembered for its
// path (`remembered`), or as its application listed it.
struct HeldRole {
    AtspiRole role;
    bool remembered;
};

std::optional<HeldRole> heldRole(const AtspiNode& node, const std::string& key) {
    if (const auto known = node.session->knownRole(key)) {
        return HeldRole{known->role, true};
    }
    if (const auto listed = listedRole(node.object.get())) {
        return HeldRole{*listed, false};
    }
    return std::nullopt;
}

} // namespace

AtspiNode::AtspiNode(Kind nodeKind, std::shared_ptr<AtspiSession> owningSession)
    : kind(nodeKind)
    , session(std::move(owningSession)) {}

AtspiNode::~AtspiNode() {
    // Releasing a libatspi object touches libatspi's tables: under the session's lock, like
    // every other libatspi call. The session itself outlives this body.
    const std::lock_guard lock(session->mutex);
    children.reset();
    parent.reset();
    owner.reset();
    childSeen.reset();
    qtBlocks.reset();
    object.reset();
}

std::optional<Rect> usableRect(const AtspiRect* rect) {
    if (rect == nullptr || rect->width < 0 || rect->height < 0 ||
        (rect->x == -1 && rect->y == -1 && rect->width <= 1 && rect->height <= 1)) {
        return std::nullopt;
    }
    return Rect{static_cast<double>(rect->x), static_cast<double>(rect->y),
                static_cast<double>(rect->width), static_cast<double>(rect->height)};
}

ax::Element elementOf(const NodePtr& node) {
    return ax::Element(node->identity, node);
}

ax::Element elementOf(const std::shared_ptr<AtspiSession>& session, AccessiblePtr object) {
    const std::string key = objectKey(object.get());
    if (NodePtr existing = session->interned(key)) {
        return elementOf(existing);
    }
    auto node = std::make_shared<AtspiNode>(AtspiNode::Kind::object, session);
    node->identity = fnv1a(key);
    node->app = session->applicationInfo(object.get());
    node->processID = node->app.processID;
    node->object = std::move(object);
    session->intern(key, node);
    return elementOf(node);
}

NodePtr nodeOf(const ax::Element& element) {
    if (!element.payload()) {
        return nullptr;
    }
    return std::static_pointer_cast<AtspiNode>(std::const_pointer_cast<void>(element.payload()));
}

namespace NodeReads {

bool hasText(AtspiNode& node) {
    if (node.kind == AtspiNode::Kind::textRun) {
        return true;
    }
    if (!node.hasText) {
        const TextPtr textInterface(
            node.kind == AtspiNode::Kind::object && node.object
                ? node.session->calls().accessible_get_text_iface(node.object.get())
                : nullptr);
        node.hasText = textInterface != nullptr;
    }
    return *node.hasText;
}

bool hasComponent(AtspiNode& node) {
    if (!node.hasComponent) {
        const ComponentPtr component(
            node.object ? node.session->calls().accessible_get_component_iface(node.object.get())
                        : nullptr);
        node.hasComponent = component != nullptr;
    }
    return *node.hasComponent;
}

Read<Rect> placedBox(const AtspiRect* rect, bool failedRead,
                     const std::optional<WindowMapping>& origin) {
    if (failedRead) {
        return failed<Rect>();
    }
    if (const auto usable = usableRect(rect)) {
        return answer(origin ? shifted(*usable, *origin) : *usable);
    }
    return none<Rect>();
}

std::optional<AtspiRole> roleInHand(const AtspiNode& node) {
    if (node.role) {
        return node.role->value;
    }
    if (node.kind != AtspiNode::Kind::object || !node.app.profile->tree.stablePaths) {
        return std::nullopt;
    }
    const auto held = heldRole(node, objectKey(node.object.get()));
    return held ? std::optional(held->role) : std::nullopt;
}

Read<AtspiRole> role(AtspiNode& node) {
    if (node.kind == AtspiNode::Kind::textRun) {
        return answer(ATSPI_ROLE_STATIC);
    }
    if (node.kind != AtspiNode::Kind::object) {
        return unsupported<AtspiRole>();
    }
    if (!node.role) {
        const std::optional<HeldRole> held = node.app.profile->tree.stablePaths
                                                 ? heldRole(node, objectKey(node.object.get()))
                                                 : std::nullopt;
        ErrorSlot error;
        const AtspiRole value =
            held ? held->role
                 : node.session->calls().accessible_get_role(node.object.get(), error.out());
        takeRole(node, value, static_cast<bool>(error), held && held->remembered);
    }
    return *node.role;
}

void takeRole(AtspiNode& node, AtspiRole value, bool failedRead, bool remembered) {
    // libatspi answers a request that timed out with the invalid role, without an error.
    node.role = failedRead || value == ATSPI_ROLE_INVALID ? failed<AtspiRole>() : answer(value);
    // A role remembered already stays as it is, with the multi-line state kept beside it.
    if (node.app.profile->tree.stablePaths && !remembered && node.role->value &&
        value != ATSPI_ROLE_TEXT && value != ATSPI_ROLE_ENTRY) {
        node.session->rememberRole(objectKey(node.object.get()), {value, false});
    }
}

std::optional<bool> stateInHand(const AtspiNode& node, AtspiStateType state) {
    const auto bit = static_cast<unsigned>(state);
    if (node.states) {
        return node.states->value && bit < 64 && ((*node.states->value >> bit) & 1U) != 0;
    }
    return node.kind == AtspiNode::Kind::object ? listedState(node.object.get(), state)
                                                : std::nullopt;
}

bool hasState(AtspiNode& node, AtspiStateType state) {
    if (node.kind != AtspiNode::Kind::object) {
        return false;
    }
    if (!node.states) {
        const StateSetPtr set(node.session->calls().accessible_get_state_set(node.object.get()));
        std::uint64_t bits = 0;
        if (set) {
            const ArrayPtr all(atspi_state_set_get_states(set.get()));
            for (guint i = 0; all && i < all->len; ++i) {
                // Compared as a number: a newer libatspi may name more states than this
                // build's enumeration holds.
                const auto type =
                    static_cast<unsigned>(g_array_index(all.get(), AtspiStateType, i));
                if (type < 64) {
                    bits |= std::uint64_t{1} << type;
                }
            }
        }
        node.states = answer(bits);
    }
    return stateInHand(node, state).value_or(false);
}

std::optional<ElementRole> elementRole(AtspiNode& node) {
    switch (node.kind) {
    case AtspiNode::Kind::systemWide:
        return ElementRole::systemWide;
    case AtspiNode::Kind::application:
        return ElementRole::application;
    case AtspiNode::Kind::textRun:
        return ElementRole::staticText;
    case AtspiNode::Kind::unreachable:
        return std::nullopt;
    case AtspiNode::Kind::object:
        break;
    }
    const Read<AtspiRole> read = role(node);
    if (!read.value) {
        return std::nullopt;
    }
    const AtspiRole value = *read.value;
    if (ApplicationShapes::isWordProcessorDocument(node)) {
        // A group, so that a heading's section is gathered from its paragraphs.
        return ElementRole::group;
    }
    if (value != ATSPI_ROLE_TEXT && value != ATSPI_ROLE_ENTRY) {
        return AtspiRoles::elementRole(value, false);
    }
    // A text field does not turn into a text area: its multi-line state is kept with its role.
    const std::string key = node.app.profile->tree.stablePaths ? objectKey(node.object.get()) : "";
    if (const auto known =
            node.app.profile->tree.stablePaths ? node.session->knownRole(key) : std::nullopt) {
        return AtspiRoles::elementRole(value, known->multiLine);
    }
    const auto listed = node.app.profile->tree.stablePaths && !node.states
                            ? listedState(node.object.get(), ATSPI_STATE_MULTI_LINE)
                            : std::nullopt;
    const bool multiLine = listed ? *listed : hasState(node, ATSPI_STATE_MULTI_LINE);
    if (node.app.profile->tree.stablePaths && (listed || (node.states && node.states->value))) {
        node.session->rememberRole(key, {value, multiLine});
    }
    return AtspiRoles::elementRole(value, multiLine);
}

Read<ToolkitText> text(AtspiNode& node) {
    if (node.kind == AtspiNode::Kind::textRun) {
        if (!node.text) {
            const Read<ToolkitText> whole = text(*node.owner);
            if (!whole.value) {
                node.text = Read<ToolkitText>{whole.status, std::nullopt};
            } else {
                const std::u16string piece =
                    whole.value->text().substr(static_cast<std::size_t>(node.run.location),
                                               static_cast<std::size_t>(node.run.length));
                // Only its UTF-16 text is used: offsets go through the owner.
                node.text = answer(ToolkitText(Utf16::toUtf8(piece), OffsetUnits::utf16));
            }
        }
        return *node.text;
    }
    if (!hasText(node)) {
        return unsupported<ToolkitText>();
    }
    if (!node.text) {
        const TextPtr textInterface(
            node.session->calls().accessible_get_text_iface(node.object.get()));
        ErrorSlot error;
        // The whole text in one request: an end of -1 asks for all of it. An empty answer is
        // checked against the length, for an application that answers -1 with nothing.
        std::optional<std::string> utf8 =
            textInterface ? takeString(node.session->calls().text_get_text(textInterface.get(), 0,
                                                                           -1, error.out()))
                          : std::nullopt;
        if (textInterface && !error && (!utf8 || utf8->empty())) {
            const int count =
                node.session->calls().text_get_character_count(textInterface.get(), error.out());
            if (error || count < 0) {
                utf8 = std::nullopt;
            } else if (count == 0) {
                utf8 = std::string();
            } else {
                utf8 = takeString(node.session->calls().text_get_text(textInterface.get(), 0, count,
                                                                      error.out()));
            }
        }
        if (error || !utf8) {
            node.text = failed<ToolkitText>();
        } else {
            takeText(node, *utf8);
        }
    }
    return *node.text;
}

void takeText(AtspiNode& node, const std::string& utf8) {
    const TextPtr textInterface(node.session->calls().accessible_get_text_iface(node.object.get()));
    ToolkitText content(utf8, node.app.profile->text.units);
    // A word processor's paragraph (LibreOffice 7.4) carries the hyphens of its layout: left
    // out, so that a word broken at a line end reads as one. Goes when the paragraph's text is
    // the document's, without its layout.
    if (textInterface && ApplicationShapes::isWordProcessorParagraph(node)) {
        if (const auto hyphens = layoutHyphens(node.session->calls(), textInterface.get(), content);
            !hyphens.empty()) {
            content = ToolkitText(utf8, node.app.profile->text.units, hyphens);
            node.session->note("word processor paragraph: layout hyphens left out");
        }
    }
    if (ApplicationShapes::isTerminalScreen(node)) {
        content = terminalScreen(utf8, std::move(content), node.app.profile->text.units);
    }
    TextWindows::learn(node, content);
    if (node.window) {
        // The whole text's indices replace the window's.
        node.window.reset();
        node.offsetsAtPoint.clear();
    }
    node.text = answer(std::move(content));
}

Read<Rect> extents(AtspiNode& node) {
    if (node.extents) {
        return *node.extents;
    }
    if (node.kind == AtspiNode::Kind::textRun) {
        node.extents = rangeExtents(*node.owner, node.run);
        return *node.extents;
    }
    if (node.kind != AtspiNode::Kind::object || !hasComponent(node)) {
        return unsupported<Rect>();
    }
    const std::optional<WindowMapping> origin = windowOrigin(node);
    const ComponentPtr component(
        node.session->calls().accessible_get_component_iface(node.object.get()));
    ErrorSlot error;
    const RectPtr rect(component ? node.session->calls().component_get_extents(
                                       component.get(),
                                       origin ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN,
                                       error.out())
                                 : nullptr);
    node.extents = placedBox(rect.get(), static_cast<bool>(error), origin);
    return *node.extents;
}

Read<Rect> windowExtents(AtspiNode& node) {
    if (node.kind != AtspiNode::Kind::object || !hasComponent(node)) {
        return unsupported<Rect>();
    }
    const ComponentPtr component(
        node.session->calls().accessible_get_component_iface(node.object.get()));
    ErrorSlot error;
    const RectPtr rect(component ? node.session->calls().component_get_extents(
                                       component.get(), ATSPI_COORD_TYPE_WINDOW, error.out())
                                 : nullptr);
    if (error) {
        return failed<Rect>();
    }
    const auto usable = usableRect(rect.get());
    return usable ? answer(*usable) : none<Rect>();
}

Read<ax::Element> parent(AtspiNode& node) {
    if (node.kind != AtspiNode::Kind::object) {
        return node.parent ? *node.parent : unsupported<ax::Element>();
    }
    if (!node.parent) {
        ErrorSlot error;
        AccessiblePtr up(
            node.session->calls().accessible_get_parent(node.object.get(), error.out()));
        if (error) {
            node.parent = failed<ax::Element>();
        } else if (!up || objectKey(up.get()).rfind(desktopBus, 0) == 0) {
            // An application's parent is the desktop: the top of the tree.
            node.parent = none<ax::Element>();
        } else {
            node.parent = answer(elementOf(node.session, std::move(up)));
            nodeOf(*node.parent->value)->childSeen = retained(node.object.get());
        }
    }
    return *node.parent;
}

Read<std::vector<ax::Element>> children(AtspiNode& node) {
    if (node.children) {
        return *node.children;
    }
    if (node.kind != AtspiNode::Kind::object) {
        return unsupported<std::vector<ax::Element>>();
    }
    std::vector<ax::Element> real;
    bool listFailed = false;
    // A word processor's document (Writer 7.4's, through its GTK 3 bridge) lists the
    // paragraphs on screen, one request each; its Collection gives them all at once, in the
    // same order. Only a role already in hand is looked at: no request for the question.
    const std::optional<AtspiRole> heldRole = roleInHand(node);
    const bool inOneRequest =
        node.app.profile->tree.childrenInOneRequest ||
        (heldRole == ATSPI_ROLE_DOCUMENT_TEXT && ApplicationShapes::isWordProcessorDocument(node));
    if (auto listed = inOneRequest ? childrenByCollection(node.session->calls(), node.object.get(),
                                                          childLimit, listFailed)
                                   : std::nullopt) {
        for (AccessiblePtr& child : *listed) {
            real.push_back(elementOf(node.session, std::move(child)));
        }
    } else {
        ErrorSlot error;
        // A word processor's paragraph is presented as runs of its text: the text is asked with
        // the count.
        const std::optional<int> readAhead =
            (heldRole == ATSPI_ROLE_PARAGRAPH || heldRole == ATSPI_ROLE_HEADING) &&
                    ApplicationShapes::isWordProcessorParagraph(node)
                ? childCountWithText(node)
                : std::nullopt;
        const int count = std::min(readAhead ? *readAhead
                                             : node.session->calls().accessible_get_child_count(
                                                   node.object.get(), error.out()),
                                   childLimit);
        // A count below 0: a request that timed out, reported without an error.
        listFailed = count < 0;
        if (count == 1 && node.childSeen && node.app.profile->tree.onlyChildIsTheChildSeen) {
            // Chromium's (156) tree is one: a node's parent lists it among its children. An
            // only child is the one whose parent this node was read to be: a request saved.
            real.push_back(elementOf(node.session, retained(node.childSeen.get())));
        }
        for (int i = static_cast<int>(real.size()); i < count && !error; ++i) {
            AccessiblePtr child(node.session->calls().accessible_get_child_at_index(
                node.object.get(), i, error.out()));
            if (child) {
                real.push_back(elementOf(node.session, std::move(child)));
            }
        }
        listFailed = listFailed || static_cast<bool>(error);
    }
    if (listFailed) {
        node.children = failed<std::vector<ax::Element>>();
        return *node.children;
    }
    node.children = answer(real);
    if (!presentsRuns(node)) {
        return *node.children;
    }
    if (node.app.profile->text.textRunsAreLeaves && !real.empty() &&
        role(*nodeOf(real.front())).value == ATSPI_ROLE_STATIC) {
        // Chromium (156) exposes the text runs as leaves of their own. Gecko's static
        // children (a <code> run) are embedded objects like its links: their marks are in the
        // text.
        return *node.children;
    }
    const Read<ToolkitText> content = text(node);
    if (!content.value) {
        return *node.children;
    }
    const std::u16string& value = content.value->text();
    const auto marks =
        static_cast<std::size_t>(std::count(value.begin(), value.end(), embeddedObject));
    if (marks != real.size()) {
        // Children that are not embedded objects (text leaves of their own): kept as they are.
        return *node.children;
    }
    // The node is shared by every handle: find the shared pointer to it for the runs' parent.
    const NodePtr self = node.session->interned(objectKey(node.object.get()));
    if (!self) {
        return *node.children;
    }
    std::vector<ax::Element> mixed;
    // A word processor's list item (LibreOffice 7.4) carries its bullet in its text: drawn, not
    // read. Goes when the bullet is left out of the paragraph's text.
    std::size_t start = ApplicationShapes::isWordProcessorParagraph(node)
                            ? value.size() - ListMarkers::withoutBullet(value).size()
                            : 0;
    if (start > 0) {
        node.session->note("word processor paragraph: list bullet left out");
    }
    std::size_t embedded = 0;
    std::size_t runIndex = 0;
    for (std::size_t i = 0; i <= value.size(); ++i) {
        if (i < value.size() && value[i] != embeddedObject) {
            continue;
        }
        if (i > start) {
            const TextRange range{static_cast<std::int64_t>(start),
                                  static_cast<std::int64_t>(i - start)};
            mixed.push_back(elementOf(textRun(self, range, runIndex++)));
        }
        if (i < value.size()) {
            mixed.push_back(real[embedded++]);
        }
        start = i + 1;
    }
    node.children = answer(std::move(mixed));
    return *node.children;
}

std::vector<NodePtr> embeddedObjects(AtspiNode& node, const std::u16string& text) {
    std::vector<NodePtr> embedded;
    if (const auto list = children(node); list.value) {
        for (const ax::Element& element : *list.value) {
            if (NodePtr child = nodeOf(element); child->kind == AtspiNode::Kind::object) {
                embedded.push_back(std::move(child));
            }
        }
    }
    // Chromium lists its text leaves among the children, but only the other children (links,
    // references) stand behind a mark: pairing marks with every child put a neighbouring
    // text leaf in place of a link.
    const auto marks =
        static_cast<std::size_t>(std::count(text.begin(), text.end(), embeddedObject));
    if (embedded.size() != marks) {
        std::erase_if(embedded,
                      [](const NodePtr& child) { return role(*child).value == ATSPI_ROLE_STATIC; });
    }
    return embedded;
}

Read<std::int64_t> offsetAtPoint(AtspiNode& node, int x, int y) {
    if (node.kind == AtspiNode::Kind::textRun) {
        const Read<std::int64_t> whole = offsetAtPoint(*node.owner, x, y);
        if (!whole.value) {
            return whole;
        }
        const std::int64_t inRun = *whole.value - node.run.location;
        if (inRun < 0 || inRun >= node.run.length) {
            return none<std::int64_t>();
        }
        return answer(inRun);
    }
    if (!hasText(node)) {
        return unsupported<std::int64_t>();
    }
    const auto key = std::pair{x, y};
    if (const auto it = node.offsetsAtPoint.find(key); it != node.offsetsAtPoint.end()) {
        return it->second;
    }
    // A text area that may be long is asked for the offset before its text: an offset past
    // the length of a long text tells that it is one, and a long text is read around it. An
    // answer of 0, which an editor component's view gives everywhere (see FlatBoxPlacement),
    // is looked into with the whole text.
    std::optional<AskedOffset> asked;
    if (node.app.profile->text.offsetAtPointFromCharacterBoxes) {
        // Its offset request would run into the timeout (see below): a text known to be long
        // is searched by toolkit offset, and read in a window around it.
        if (TextWindows::readsInWindows(node)) {
            if (auto found = searchedInWindow(node, x, y)) {
                node.offsetsAtPoint[key] = *found;
                return *found;
            }
        }
    } else if (TextWindows::readsInWindows(node) || TextWindows::mayBeLong(node)) {
        asked = plainOffsetAt(node, x, y);
        if (!asked->failed && asked->offset > 0 &&
            TextWindows::isWindowedOffset(node, asked->offset)) {
            node.offsetsAtPoint[key] = TextWindows::indexAt(node, asked->offset);
            return node.offsetsAtPoint[key];
        }
    }
    const Read<ToolkitText> content = text(node);
    Read<std::int64_t> result = Read<std::int64_t>{content.status, std::nullopt};
    if (content.value) {
        const TextPtr textInterface(
            node.session->calls().accessible_get_text_iface(node.object.get()));
        // GTK 4 (4.8.3) lets this request run into the timeout; Evince (43.1) answers a
        // printed page's offset as though its view were not scrolled, a paragraph above or
        // below the point once it is: the boxes, which both place right, are asked instead.
        // Goes when GTK 4 answers the offset at a point and Evince counts its view's scroll.
        if (node.app.profile->text.offsetAtPointFromCharacterBoxes ||
            ApplicationShapes::isPrintedPage(node)) {
            result = textInterface && boxesPlaced(node)
                         ? searchedOffset(node, textInterface.get(), *content.value, x, y)
                         : none<std::int64_t>();
            if (result.value) {
                node.session->note("offset at the point searched in the character boxes");
            }
            node.offsetsAtPoint[key] = result;
            return result;
        }
        // A native Wayland client is asked at the point in its window.
        const std::optional<WindowMapping> origin = windowOrigin(node);
        const Point point =
            origin ? WindowCoordinates::toClient(
                         Point{static_cast<double>(x), static_cast<double>(y)}, *origin)
                   : Point{static_cast<double>(x), static_cast<double>(y)};
        ErrorSlot requestError;
        const int offset = asked ? asked->offset
                           : textInterface
                               ? node.session->calls().text_get_offset_at_point(
                                     textInterface.get(), static_cast<gint>(std::floor(point.x)),
                                     static_cast<gint>(std::floor(point.y)),
                                     origin ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN,
                                     requestError.out())
                               : -1;
        const bool error = asked ? asked->failed : static_cast<bool>(requestError);
        if (!error && offset == 0 && textInterface && flatBoxPlacement(node, textInterface.get())) {
            // An editor component's view answers 0 everywhere (see FlatBoxPlacement).
            result = searchedOffset(node, textInterface.get(), *content.value, x, y);
            if (result.value) {
                node.session->note("offset at the point searched in the placed flat boxes");
            }
            node.offsetsAtPoint[key] = result;
            return result;
        }
        std::optional<std::int64_t> qtIndex;
        if (!error && offset < 0 && textInterface &&
            node.app.profile->text.offsetsRelativeToTextBlock) {
            // Qt 5's (5.15.8) plain-text views answer −1 everywhere. Goes with Qt 5.
            qtIndex = qtBlockOffsetAt(node, x, y);
            // Its character and range boxes are relative to their block too.
            node.blockRelativeBoxes = node.blockRelativeBoxes || qtIndex.has_value();
            if (qtIndex) {
                node.session->note("offset at the point found in its block of text");
            }
        }
        if (error) {
            result = failed<std::int64_t>();
        } else if (qtIndex) {
            result = answer(*qtIndex);
        } else if (const auto index = content.value->toUtf16(offset);
                   offset >= 0 && index &&
                   *index < static_cast<std::int64_t>(content.value->text().size())) {
            result = answer(*index);
        } else {
            result = none<std::int64_t>();
        }
    }
    node.offsetsAtPoint[key] = result;
    return result;
}

namespace {

// A character's box as the application answered it, placed on the screen.
Read<Rect> placedCharacterBox(const AtspiNode& node, const std::optional<WindowMapping>& origin,
                              const AtspiRect* rect) {
    const auto usable = usableRect(rect);
    if (!usable) {
        return none<Rect>();
    }
    if (node.flatBoxes && *node.flatBoxes) {
        return answer((*node.flatBoxes)->placed(*usable));
    }
    return answer(origin ? shifted(*usable, *origin) : *usable);
}

} // namespace

Read<Rect> characterBox(AtspiNode& node, AtspiText* textInterface, std::int64_t offset) {
    const std::optional<WindowMapping> origin = windowOrigin(node);
    ErrorSlot error;
    const RectPtr rect(node.session->calls().text_get_character_extents(
        textInterface, static_cast<gint>(offset),
        origin ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN, error.out()));
    if (error) {
        return failed<Rect>();
    }
    return placedCharacterBox(node, origin, rect.get());
}

std::vector<Read<Rect>> characterBoxes(AtspiNode& node, AtspiText* textInterface,
                                       const std::vector<std::int64_t>& offsets) {
    const std::optional<WindowMapping> origin = windowOrigin(node);
    std::vector<gint> asked;
    asked.reserve(offsets.size());
    for (const std::int64_t offset : offsets) {
        asked.push_back(static_cast<gint>(offset));
    }
    const std::vector<std::optional<AtspiRect>> rects =
        node.session->calls().characterExtentsAtOnce(
            textInterface, asked, origin ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN,
            node.session->timeoutMilliseconds());
    std::vector<Read<Rect>> boxes;
    boxes.reserve(offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        // An entry is absent where its request failed or went unanswered.
        boxes.push_back(i < rects.size() && rects[i] ? placedCharacterBox(node, origin, &*rects[i])
                                                     : failed<Rect>());
    }
    return boxes;
}

Read<Rect> rangeExtents(AtspiNode& node, TextRange range) {
    if (node.kind == AtspiNode::Kind::textRun) {
        if (range.location < 0 || range.length < 0 || range.end() > node.run.length) {
            return none<Rect>();
        }
        return rangeExtents(*node.owner,
                            TextRange{node.run.location + range.location, range.length});
    }
    if (!hasText(node)) {
        return unsupported<Rect>();
    }
    const bool windowed = TextWindows::readsInWindows(node);
    if (windowed && !TextWindows::readTo(node, range.end())) {
        return failed<Rect>();
    }
    const Read<ToolkitText> content = windowed ? Read<ToolkitText>{} : text(node);
    if (!windowed && !content.value) {
        return Read<Rect>{content.status, std::nullopt};
    }
    // Applications log criticals for ranges outside their text: checked here first.
    const auto toOffset = [&](std::int64_t index) {
        return windowed ? node.window->toOffset(index) : content.value->fromUtf16(index);
    };
    const auto start = toOffset(range.location);
    const auto end = toOffset(range.end());
    if (range.location < 0 || range.length < 0 || !start || !end || *end < *start) {
        return none<Rect>();
    }
    const TextPtr textInterface(node.session->calls().accessible_get_text_iface(node.object.get()));
    if (!textInterface) {
        return unsupported<Rect>();
    }
    if (!windowed && node.app.profile->geometry.rangeBoundsAroundEmbeddedObjects &&
        content.value->text().find(embeddedObject, static_cast<std::size_t>(range.location)) <
            static_cast<std::size_t>(range.end())) {
        return webRangeExtents(node, textInterface.get(), range);
    }
    const RangeBounds bounds = node.app.profile->geometry.rangeBounds;
    if (bounds == RangeBounds::endCharacters || (node.flatBoxes && *node.flatBoxes) ||
        (bounds == RangeBounds::endCharactersOfLongerRanges && *end - *start > 1)) {
        node.session->note("range bounds from the boxes of its end characters");
        return gtkRangeExtents(node, textInterface.get(), *start, *end);
    }
    if (node.blockRelativeBoxes) {
        const auto placed = qtBlockRangeBounds(node, range);
        return placed ? answer(*placed) : none<Rect>();
    }
    // A native Wayland client's boxes are relative to its window.
    const std::optional<WindowMapping> origin = windowOrigin(node);
    ErrorSlot error;
    const RectPtr rect(node.session->calls().text_get_range_extents(
        textInterface.get(), static_cast<gint>(*start), static_cast<gint>(*end),
        origin ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN, error.out()));
    return placedBox(rect.get(), static_cast<bool>(error), origin);
}

Read<std::string> name(AtspiNode& node) {
    if (node.kind != AtspiNode::Kind::object) {
        return unsupported<std::string>();
    }
    ErrorSlot error;
    auto value =
        takeString(node.session->calls().accessible_get_name(node.object.get(), error.out()));
    if (error) {
        return failed<std::string>();
    }
    return value && !value->empty() ? answer(std::move(*value)) : none<std::string>();
}

Read<std::string> description(AtspiNode& node) {
    if (node.kind != AtspiNode::Kind::object) {
        return unsupported<std::string>();
    }
    ErrorSlot error;
    auto value = takeString(
        node.session->calls().accessible_get_description(node.object.get(), error.out()));
    if (error) {
        return failed<std::string>();
    }
    return value && !value->empty() ? answer(std::move(*value)) : none<std::string>();
}

Read<double> headingLevel(AtspiNode& node) {
    if (node.kind != AtspiNode::Kind::object || role(node).value != ATSPI_ROLE_HEADING) {
        return unsupported<double>();
    }
    if (!node.headingLevel) {
        ErrorSlot error;
        const HashTablePtr attributes(
            node.session->calls().accessible_get_attributes(node.object.get(), error.out()));
        if (error) {
            node.headingLevel = failed<double>();
        } else {
            const auto* level =
                attributes
                    ? static_cast<const gchar*>(g_hash_table_lookup(attributes.get(), "level"))
                    : nullptr;
            char* end = nullptr;
            const double value = level != nullptr ? std::strtod(level, &end) : 0;
            node.headingLevel =
                level != nullptr && end != level && value >= 1 ? answer(value) : none<double>();
        }
    }
    return *node.headingLevel;
}

} // namespace NodeReads

} // namespace skerra::atspi
