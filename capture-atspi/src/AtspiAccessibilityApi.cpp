#include "skerra/capture/atspi/AtspiAccessibilityApi.h"

#include "AtspiNode.h"
#include "AtspiSession.h"
#include "skerra/capture/atspi/AccessibilityBus.h"
#include "skerra/core/Utf16.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace skerra::atspi {

namespace {

namespace Statuses = ax::Statuses;

constexpr int descentLimit = 32;
constexpr std::size_t focusChainLimit = 12;
constexpr int flattenBudget = 200;
constexpr int flattenDepth = 8;
constexpr char16_t embeddedObject = u'\uFFFC';
constexpr std::string_view selectionMarker = "selection";
constexpr std::chrono::seconds switchRecheck{10};
// A failed request that took this long ran into the timeout rather than a refusal.
constexpr std::chrono::milliseconds unanswered{250};

std::uint64_t identityOf(std::string_view kind, std::int32_t processID) {
    // Small fixed identities of their own: remote objects use 64-bit hashes of their paths.
    const auto base = kind == "application" ? 0x10000000ULL : 0x20000000ULL;
    return base + static_cast<std::uint32_t>(processID);
}

template <typename T>
ax::ValueAnswer toAnswer(const Read<T>& read) {
    if (!read.value) {
        return {read.status == Statuses::success ? Statuses::noValue : read.status, std::nullopt};
    }
    return {Statuses::success, ax::Value{*read.value}};
}

ax::ValueAnswer stringAnswer(const Read<std::string>& read) {
    if (!read.value) {
        return toAnswer(Read<std::u16string>{read.status, std::nullopt});
    }
    return {Statuses::success, ax::Value{Utf16::fromUtf8(*read.value)}};
}

ax::ValueAnswer unsupported() {
    return {Statuses::attributeUnsupported, std::nullopt};
}

bool isField(const std::u16string& role) {
    return role == u"AXTextField" || role == u"AXTextArea" || role == u"AXComboBox";
}

bool isPassword(AtspiNode& node) {
    return NodeReads::role(node).value == ATSPI_ROLE_PASSWORD_TEXT;
}

NodePtr applicationNode(const std::shared_ptr<AtspiSession>& session, std::int32_t processID) {
    const std::string key = "application\n" + std::to_string(processID);
    if (NodePtr existing = session->interned(key)) {
        return existing;
    }
    const bool own = processID == session->ownProcessID();
    auto node = std::make_shared<AtspiNode>(
        own ? AtspiNode::Kind::unreachable : AtspiNode::Kind::application, session);
    node->identity = identityOf(own ? "unreachable" : "application", processID);
    node->processID = processID;
    session->intern(key, node);
    return node;
}

// The application's root object, found on first use.
AtspiAccessible* applicationObject(AtspiNode& node, bool refresh = false) {
    if (!node.object || refresh) {
        node.object = node.session->application(node.processID, refresh);
    }
    return node.object.get();
}

Read<std::vector<ax::Element>> windows(AtspiNode& application) {
    for (const bool refresh : {false, true}) {
        AtspiAccessible* root = applicationObject(application, refresh);
        if (root == nullptr) {
            continue;
        }
        if (application.session->isSilent(application.processID)) {
            return {Statuses::cannotComplete, std::nullopt};
        }
        ErrorSlot error;
        const auto asked = std::chrono::steady_clock::now();
        int count = -1;
        {
            const SilenceWatch watch(*application.session, application.processID);
            count = atspi_accessible_get_child_count(root, error.out());
        }
        if (error || count < 0) {
            if (application.session->isSilent(application.processID) ||
                std::chrono::steady_clock::now() - asked >= unanswered) {
                // The application does not answer: asking again would only wait again.
                return {Statuses::cannotComplete, std::nullopt};
            }
            // A stale entry (the application left the bus and came back): look again once.
            continue;
        }
        // The windows' parent is the application's root, whose role is known: the chain
        // stops there without asking.
        const ax::Element rootElement = elementOf(application.session, retained(root));
        if (const NodePtr rootNode = nodeOf(rootElement); !rootNode->role) {
            rootNode->role = Read<AtspiRole>{Statuses::success, ATSPI_ROLE_APPLICATION};
        }
        std::vector<ax::Element> found;
        for (int i = 0; i < count && !error; ++i) {
            AccessiblePtr window(atspi_accessible_get_child_at_index(root, i, error.out()));
            if (window) {
                found.push_back(elementOf(application.session, std::move(window)));
                if (const NodePtr node = nodeOf(found.back()); !node->parent) {
                    node->parent = Read<ax::Element>{Statuses::success, rootElement};
                }
            }
        }
        if (error) {
            return {Statuses::cannotComplete, std::nullopt};
        }
        return {Statuses::success, std::move(found)};
    }
    return {Statuses::cannotComplete, std::nullopt};
}

bool contains(const Rect& rect, int x, int y) {
    return rect.contains(Point{static_cast<double>(x), static_cast<double>(y)});
}

// The child of `node` whose usable extents contain the point and that is showing. A showing
// child without usable extents is looked through (`levels` deep): GTK 3 notebook pages
// report (-1, -1, -1, -1) while their content covers the page. `direct` tells whether the
// answer is a child of `node` itself.
NodePtr childContaining(AtspiNode& node, int x, int y, bool& direct, int levels = 2) {
    const auto list = NodeReads::children(node);
    if (!list.value) {
        return nullptr;
    }
    std::vector<NodePtr> unplaced;
    for (const ax::Element& element : *list.value) {
        const NodePtr child = nodeOf(element);
        const auto rect = NodeReads::extents(*child);
        const bool showing = child->kind != AtspiNode::Kind::object ||
                             NodeReads::hasState(*child, ATSPI_STATE_SHOWING);
        if (rect.value && contains(*rect.value, x, y) && showing) {
            direct = true;
            return child;
        }
        if (!rect.value && rect.status != Statuses::cannotComplete && showing) {
            unplaced.push_back(child);
        }
    }
    for (const NodePtr& child : unplaced) {
        bool ignored = false;
        if (levels > 1) {
            if (NodePtr found = childContaining(*child, x, y, ignored, levels - 1)) {
                direct = false;
                return found;
            }
        }
    }
    return nullptr;
}

// One hit test below `node`; the status tells a failed request from an empty answer.
std::pair<ax::Status, NodePtr> hitBelow(AtspiNode& node, int x, int y) {
    const ComponentPtr component(node.kind == AtspiNode::Kind::object
                                     ? atspi_accessible_get_component_iface(node.object.get())
                                     : nullptr);
    if (!component) {
        return {Statuses::success, nullptr};
    }
    ErrorSlot error;
    AccessiblePtr hit(atspi_component_get_accessible_at_point(
        component.get(), x, y, ATSPI_COORD_TYPE_SCREEN, error.out()));
    if (error) {
        return {Statuses::cannotComplete, nullptr};
    }
    if (!hit) {
        return {Statuses::success, nullptr};
    }
    return {Statuses::success, nodeOf(elementOf(node.session, std::move(hit)))};
}

// Asks for the element at the point level by level, from `start` down, until the answer is
// nothing or the same element.
ax::ElementAnswer descend(const NodePtr& start, int x, int y) {
    NodePtr current = start;
    AtspiSession& session = *start->session;
    for (int depth = 0; depth < descentLimit; ++depth) {
        if (session.isSilent(current->processID)) {
            if (depth == 0) {
                return {Statuses::cannotComplete, std::nullopt};
            }
            break;
        }
        auto [status, next] = [&] {
            const SilenceWatch watch(session, current->processID);
            return hitBelow(*current, x, y);
        }();
        if (status != Statuses::success) {
            if (depth == 0) {
                return {status, std::nullopt};
            }
            break;
        }
        if (next && current->app.chromium) {
            // Chromium hit-tests asynchronously: its first answer after a load can be the
            // previous layout's neighbour. The second answer is current.
            if (auto [again, second] = hitBelow(*current, x, y); again == Statuses::success) {
                next = second;
            }
        }
        bool direct = current->app.gtk;
        if ((next && !NodeReads::extents(*next).value) ||
            (!next && current->app.gtk && !NodeReads::hasText(*current))) {
            // GTK 3 notebooks (gedit, mousepad) answer with their hidden page tabs, whose
            // extents are (-1, -1, -1, -1), or with nothing: search the children instead.
            next = childContaining(*current, x, y, direct);
        }
        if (!next || next->identity == current->identity) {
            break;
        }
        if (direct && !next->parent) {
            // GTK answers one level at a time: the answer's parent is the element asked.
            next->parent = Read<ax::Element>{Statuses::success, elementOf(current)};
        }
        current = next;
    }
    // Qt 6 answers a QTextEdit hit with its viewport (a filler without text); the text is
    // on the viewport's parent. Any element without text inside a text field stands for it.
    if (current->kind == AtspiNode::Kind::object && !NodeReads::hasText(*current)) {
        if (const auto up = NodeReads::parent(*current); up.value) {
            const NodePtr parentNode = nodeOf(*up.value);
            if (NodeReads::hasText(*parentNode) && isField(NodeReads::axRole(*parentNode))) {
                current = parentNode;
            }
        }
    }
    return {Statuses::success, elementOf(current)};
}

ax::ElementAnswer hitInApplication(AtspiNode& application, int x, int y,
                                   const std::optional<x11::WindowUnderPoint>& window) {
    AtspiSession& session = *application.session;
    const auto key = std::tuple{application.processID, x, y};
    if (const auto it = session.hits.find(key); it != session.hits.end()) {
        return it->second;
    }
    const auto list = windows(application);
    if (!list.value) {
        return {list.status, std::nullopt};
    }
    // The application's top-level containing the point; of several, the one closest to the
    // X11 window under the point.
    std::vector<NodePtr> candidates;
    for (const ax::Element& element : *list.value) {
        const NodePtr candidate = nodeOf(element);
        if (session.isSilent(application.processID)) {
            return {Statuses::cannotComplete, std::nullopt};
        }
        const SilenceWatch watch(session, application.processID);
        const auto rect = NodeReads::extents(*candidate);
        if (rect.status == Statuses::cannotComplete) {
            return {rect.status, std::nullopt};
        }
        if (rect.value && contains(*rect.value, x, y) &&
            NodeReads::hasState(*candidate, ATSPI_STATE_SHOWING)) {
            candidates.push_back(candidate);
        }
    }
    NodePtr best = candidates.empty() ? nullptr : candidates.front();
    const auto placed =
        candidates.size() > 1 && window ? session.windows().placement(*window) : std::nullopt;
    if (placed) {
        double bestDistance = std::numeric_limits<double>::infinity();
        for (const NodePtr& candidate : candidates) {
            const Rect& rect = *NodeReads::extents(*candidate).value;
            const double distance =
                std::abs(rect.minX() - placed->x) + std::abs(rect.minY() - placed->y) +
                std::abs(rect.width() - placed->width) + std::abs(rect.height() - placed->height);
            if (distance < bestDistance) {
                best = candidate;
                bestDistance = distance;
            }
        }
    }
    if (!best) {
        return {Statuses::noValue, std::nullopt};
    }
    ax::ElementAnswer answer = descend(best, x, y);
    session.hits[key] = answer;
    if (answer.element) {
        session.lastHit = *answer.element;
        session.hitWindow = elementOf(best);
    }
    return answer;
}

// The focused element below `window`, asked of the application in one request where it
// offers the Collection interface (GTK does); absent when it does not or nothing is focused.
std::optional<std::optional<ax::Element>> focusedByCollection(AtspiNode& window) {
    if (window.kind != AtspiNode::Kind::object) {
        return std::nullopt;
    }
    const GObjectPtr<AtspiCollection> collection(
        atspi_accessible_get_collection_iface(window.object.get()));
    if (!collection) {
        return std::nullopt;
    }
    const ArrayPtr wanted(g_array_new(FALSE, FALSE, sizeof(AtspiStateType)));
    const AtspiStateType focused = ATSPI_STATE_FOCUSED;
    g_array_append_val(wanted.get(), focused);
    const StateSetPtr states(atspi_state_set_new(wanted.get()));
    const GObjectPtr<AtspiMatchRule> rule(atspi_match_rule_new(
        states.get(), ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, nullptr,
        ATSPI_Collection_MATCH_ALL, nullptr, ATSPI_Collection_MATCH_ALL, FALSE));
    ErrorSlot error;
    const ArrayPtr matches(atspi_collection_get_matches(
        collection.get(), rule.get(), ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, error.out()));
    if (error || !matches) {
        return std::nullopt;
    }
    std::vector<AccessiblePtr> owned;
    for (guint i = 0; i < matches->len; ++i) {
        owned.emplace_back(g_array_index(matches.get(), AtspiAccessible*, i));
    }
    if (owned.empty() || !owned.front()) {
        return std::optional<ax::Element>();
    }
    return std::optional<ax::Element>(elementOf(window.session, std::move(owned.front())));
}

// The focused element of an application: asked of the window under the pointer, else looked
// for on the chain of the element hit (applications without the Collection interface, such as
// Qt's, are not searched further: a whole-window search costs tens of requests).
std::optional<ax::Element> focusedElement(AtspiNode& application) {
    AtspiSession& session = *application.session;
    if (const auto it = session.focused.find(application.processID); it != session.focused.end()) {
        return it->second;
    }
    const NodePtr window = nodeOf(session.hitWindow);
    const NodePtr hit = nodeOf(session.lastHit);
    const auto onChain = [&]() -> std::optional<ax::Element> {
        if (!hit || hit->processID != application.processID) {
            return std::nullopt;
        }
        NodePtr current = hit->kind == AtspiNode::Kind::textRun ? hit->owner : hit;
        for (std::size_t i = 0; i < focusChainLimit && current; ++i) {
            const std::u16string role = NodeReads::axRole(*current);
            if (current->kind != AtspiNode::Kind::object || role == u"AXWindow" ||
                role == u"AXApplication") {
                break;
            }
            if (NodeReads::hasState(*current, ATSPI_STATE_FOCUSED)) {
                return elementOf(current);
            }
            const auto up = NodeReads::parent(*current);
            current = up.value ? nodeOf(*up.value) : nullptr;
        }
        return std::nullopt;
    };
    const auto asked = [&]() -> std::optional<std::optional<ax::Element>> {
        if (!window || window->processID != application.processID) {
            return std::nullopt;
        }
        return focusedByCollection(*window);
    };
    std::optional<ax::Element> found;
    if (application.app.web || (hit && hit->app.web)) {
        // A browser answers Collection by walking its whole interface and page; the page
        // itself, on the chain, usually holds the focus.
        found = onChain();
        if (!found) {
            found = asked().value_or(std::nullopt);
        }
    } else if (const auto answer = asked()) {
        found = *answer;
    } else {
        found = onChain();
    }
    session.focused[application.processID] = found;
    return found;
}

// The text of `node` in `range` with the text of each embedded object in place of its mark:
// the object's own selection when it has one, else all of its text.
// `bounds` gathers the screen rectangles of what it takes.
std::u16string flattened(AtspiNode& node, TextRange range, int depth, int& budget, Rect& bounds);

Read<Selection> selectionOf(AtspiNode& node, int depth, int& budget);

std::u16string wholeText(AtspiNode& node, int depth, int& budget, Rect& bounds) {
    if (const auto rect = NodeReads::extents(node); rect.value) {
        bounds = bounds.united(*rect.value);
    }
    const auto content = NodeReads::text(node);
    if (!content.value) {
        return Utf16::fromUtf8(NodeReads::name(node).value.value_or(""));
    }
    const auto size = static_cast<std::int64_t>(content.value->text().size());
    Rect ignored = Rect::null();
    return flattened(node, TextRange{0, size}, depth, budget, ignored);
}

std::u16string flattened(AtspiNode& node, TextRange range, int depth, int& budget, Rect& bounds) {
    const auto content = NodeReads::text(node);
    if (!content.value) {
        return {};
    }
    const std::u16string& text = content.value->text();
    const auto from = static_cast<std::size_t>(std::max<std::int64_t>(range.location, 0));
    const auto to =
        std::min(static_cast<std::size_t>(std::max<std::int64_t>(range.end(), 0)), text.size());
    const auto plain = [&](std::size_t start, std::size_t end) {
        if (start >= end) {
            return std::u16string();
        }
        const TextRange piece{static_cast<std::int64_t>(start),
                              static_cast<std::int64_t>(end - start)};
        if (const auto rect = NodeReads::rangeExtents(node, piece); rect.value) {
            bounds = bounds.united(*rect.value);
        }
        return text.substr(start, end - start);
    };
    if (from >= to || text.find(embeddedObject, from) >= to) {
        return plain(from, to);
    }
    std::vector<NodePtr> embedded;
    if (const auto list = NodeReads::children(node); list.value) {
        for (const ax::Element& element : *list.value) {
            if (NodePtr child = nodeOf(element); child->kind == AtspiNode::Kind::object) {
                embedded.push_back(std::move(child));
            }
        }
    }
    std::size_t index = static_cast<std::size_t>(
        std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(from), embeddedObject));
    std::u16string result;
    std::size_t pieceStart = from;
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] != embeddedObject) {
            continue;
        }
        result += plain(pieceStart, i);
        pieceStart = i + 1;
        const std::size_t k = index++;
        if (k >= embedded.size() || depth >= flattenDepth || --budget < 0) {
            continue;
        }
        AtspiNode& child = *embedded[k];
        const auto own = selectionOf(child, depth + 1, budget);
        if (own.value && own.value->range.length > 0) {
            result += own.value->text;
            bounds = bounds.united(own.value->bounds);
        } else {
            result += wholeText(child, depth + 1, budget, bounds);
        }
    }
    result += plain(pieceStart, to);
    return result;
}

Read<Selection> selectionOf(AtspiNode& node, int depth, int& budget) {
    if (node.kind != AtspiNode::Kind::object || !NodeReads::hasText(node) || isPassword(node)) {
        return {Statuses::attributeUnsupported, std::nullopt};
    }
    if (node.selection) {
        return *node.selection;
    }
    // Most elements hold no selection: asked first, so that their text is not read for it.
    const TextPtr textInterface(atspi_accessible_get_text_iface(node.object.get()));
    ErrorSlot error;
    const int count = atspi_text_get_n_selections(textInterface.get(), error.out());
    if (error) {
        node.selection = Read<Selection>{Statuses::cannotComplete, std::nullopt};
        return *node.selection;
    }
    if (count < 1) {
        node.selection = Read<Selection>{Statuses::noValue, std::nullopt};
        return *node.selection;
    }
    const auto content = NodeReads::text(node);
    if (!content.value) {
        return {content.status, std::nullopt};
    }
    const RangePtr range(atspi_text_get_selection(textInterface.get(), 0, error.out()));
    const auto start = range ? content.value->toUtf16(range->start_offset) : std::nullopt;
    const auto end = range ? content.value->toUtf16(range->end_offset) : std::nullopt;
    if (error || !start || !end || *end < *start) {
        node.selection =
            Read<Selection>{error ? Statuses::cannotComplete : Statuses::noValue, std::nullopt};
        return *node.selection;
    }
    Selection selection{TextRange{*start, *end - *start}, {}, Rect::null()};
    selection.text = node.app.web
                         ? flattened(node, selection.range, depth, budget, selection.bounds)
                         : content.value->text().substr(static_cast<std::size_t>(*start),
                                                        static_cast<std::size_t>(*end - *start));
    node.selection = Read<Selection>{Statuses::success, std::move(selection)};
    return *node.selection;
}

Read<Selection> selectionOf(AtspiNode& node) {
    int budget = flattenBudget;
    return selectionOf(node, 0, budget);
}

Read<TextRange> visibleRange(AtspiNode& node) {
    const auto content = NodeReads::text(node);
    const auto frame = NodeReads::extents(node);
    if (!content.value || !frame.value) {
        return {content.value ? frame.status : content.status, std::nullopt};
    }
    const Rect& f = *frame.value;
    const auto length = static_cast<std::int64_t>(content.value->text().size());
    const auto first = NodeReads::offsetAtPoint(node, static_cast<int>(f.minX()) + 1,
                                                static_cast<int>(f.minY()) + 1);
    const auto last = NodeReads::offsetAtPoint(node, static_cast<int>(f.maxX()) - 2,
                                               static_cast<int>(f.maxY()) - 2);
    const std::int64_t start = first.value.value_or(0);
    const std::int64_t end = last.value ? std::min(*last.value + 2, length) : length;
    if (end < start) {
        return {Statuses::noValue, std::nullopt};
    }
    return {Statuses::success, TextRange{start, end - start}};
}

ax::ValueAnswer valueOf(AtspiNode& node) {
    const std::u16string role = NodeReads::axRole(node);
    if (isField(role) || role == u"AXStaticText") {
        if (isPassword(node)) {
            return {Statuses::noValue, std::nullopt};
        }
        if (!NodeReads::hasText(node)) {
            return unsupported();
        }
        const auto content = NodeReads::text(node);
        if (!content.value) {
            return {content.status, std::nullopt};
        }
        return {Statuses::success, ax::Value{content.value->text()}};
    }
    if (role == u"AXHeading") {
        return toAnswer(NodeReads::headingLevel(node));
    }
    const ValueInterfacePtr value(node.kind == AtspiNode::Kind::object
                                      ? atspi_accessible_get_value_iface(node.object.get())
                                      : nullptr);
    if (value) {
        ErrorSlot error;
        const double current = atspi_value_get_current_value(value.get(), error.out());
        if (error) {
            return {Statuses::cannotComplete, std::nullopt};
        }
        return {Statuses::success, ax::Value{current}};
    }
    return unsupported();
}

ax::ValueAnswer attributedString(AtspiNode& node, TextRange range) {
    AtspiNode& holder = node.kind == AtspiNode::Kind::textRun ? *node.owner : node;
    const TextRange shifted = node.kind == AtspiNode::Kind::textRun
                                  ? TextRange{range.location + node.run.location, range.length}
                                  : range;
    if (!NodeReads::hasText(holder)) {
        return {Statuses::parameterizedAttributeUnsupported, std::nullopt};
    }
    const auto content = NodeReads::text(holder);
    if (!content.value) {
        return {content.status, std::nullopt};
    }
    const auto start = content.value->fromUtf16(shifted.location);
    if (shifted.location < 0 || shifted.length < 0 || !start ||
        shifted.end() > static_cast<std::int64_t>(content.value->text().size())) {
        return {Statuses::noValue, std::nullopt};
    }
    ax::AttributedString result;
    if (holder.app.web && NodeReads::role(holder).value == ATSPI_ROLE_STATIC) {
        // A web page's text leaf carries no heading of its own: its heading is the element
        // around it, whose level answers without asking for the text's attributes.
        result.string = content.value->text().substr(static_cast<std::size_t>(shifted.location),
                                                     static_cast<std::size_t>(shifted.length));
        ax::AttributedString::Run run{TextRange{0, static_cast<std::int64_t>(result.string.size())},
                                      {}};
        if (const auto up = NodeReads::parent(holder); up.value) {
            if (const auto level = NodeReads::headingLevel(*nodeOf(*up.value)); level.value) {
                run.attributes["AXHeadingLevel"] = *level.value;
            }
        }
        result.runs.push_back(std::move(run));
        return {Statuses::success, ax::Value{std::move(result)}};
    }
    const TextPtr textInterface(atspi_accessible_get_text_iface(holder.object.get()));
    ErrorSlot error;
    gint runStart = 0;
    gint runEnd = 0;
    const HashTablePtr attributes(atspi_text_get_attribute_run(
        textInterface.get(), static_cast<gint>(*start), FALSE, &runStart, &runEnd, error.out()));
    if (error) {
        return {Statuses::cannotComplete, std::nullopt};
    }
    result.string = content.value->text().substr(static_cast<std::size_t>(shifted.location),
                                                 static_cast<std::size_t>(shifted.length));
    ax::AttributedString::Run run{TextRange{0, static_cast<std::int64_t>(result.string.size())},
                                  {}};
    if (attributes) {
        GHashTableIter iterator;
        gpointer key = nullptr;
        gpointer value = nullptr;
        g_hash_table_iter_init(&iterator, attributes.get());
        while (g_hash_table_iter_next(&iterator, &key, &value)) {
            const auto* text = static_cast<const gchar*>(value);
            char* end = nullptr;
            const double number = std::strtod(text, &end);
            if (end != text && *end == '\0') {
                run.attributes[static_cast<const gchar*>(key)] = number;
            } else {
                run.attributes[static_cast<const gchar*>(key)] = Utf16::fromUtf8(text);
            }
        }
    }
    if (holder.kind == AtspiNode::Kind::object) {
        if (const auto level = NodeReads::headingLevel(holder); level.value) {
            run.attributes["AXHeadingLevel"] = *level.value;
        }
    }
    result.runs.push_back(std::move(run));
    return {Statuses::success, ax::Value{std::move(result)}};
}

} // namespace

AtspiAccessibilityApi::AtspiAccessibilityApi(std::int32_t ownProcessID)
    : session_(std::make_shared<AtspiSession>(ownProcessID)) {}

AtspiAccessibilityApi::~AtspiAccessibilityApi() {
    // The answers of the last capture hold elements, and elements hold the session.
    const std::lock_guard lock(session_->mutex);
    session_->beginCapture();
}

bool AtspiAccessibilityApi::isProcessTrusted() {
    const std::lock_guard lock(session_->mutex);
    session_->beginCapture();
    return session_->ready();
}

void AtspiAccessibilityApi::requestTrust() {
    AccessibilityBus::setEnabled(true);
}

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

ax::Status AtspiAccessibilityApi::setMessagingTimeout(const ax::Element&, float seconds) {
    if (!(seconds > 0) || seconds > 3600) {
        return Statuses::illegalArgument;
    }
    const std::lock_guard lock(session_->mutex);
    session_->setTimeout(static_cast<int>(std::lround(seconds * 1000)));
    return Statuses::success;
}

ax::ElementAnswer AtspiAccessibilityApi::elementAtPosition(const ax::Element& root, float x,
                                                           float y) {
    const std::lock_guard lock(session_->mutex);
    const NodePtr node = nodeOf(root);
    if (!node) {
        return {Statuses::invalidElement, std::nullopt};
    }
    if (!session_->ready()) {
        return {Statuses::apiDisabled, std::nullopt};
    }
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return {Statuses::illegalArgument, std::nullopt};
    }
    const int px = static_cast<int>(std::floor(x));
    const int py = static_cast<int>(std::floor(y));
    switch (node->kind) {
    case AtspiNode::Kind::systemWide: {
        const auto window = session_->windows().windowUnderPoint(px, py);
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
    case AtspiNode::Kind::application: {
        // The capture asks again through the application after preparing it.
        if (const auto it = session_->hits.find(std::tuple{node->processID, px, py});
            it != session_->hits.end()) {
            return it->second;
        }
        auto window = session_->windows().windowUnderPoint(px, py).found;
        if (window && window->processID != node->processID) {
            window.reset();
        }
        return hitInApplication(*node, px, py, window);
    }
    case AtspiNode::Kind::object:
        return descend(node, px, py);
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
    return {Statuses::cannotComplete, std::nullopt};
}

ax::ProcessAnswer AtspiAccessibilityApi::processID(const ax::Element& element) {
    const std::lock_guard lock(session_->mutex);
    const NodePtr node = nodeOf(element);
    if (!node || node->kind == AtspiNode::Kind::systemWide) {
        return {Statuses::invalidElement, 0};
    }
    if (node->processID <= 0) {
        return {Statuses::cannotComplete, 0};
    }
    return {Statuses::success, node->processID};
}

ax::ValueAnswer AtspiAccessibilityApi::attributeValue(const ax::Element& element,
                                                      std::string_view attribute) {
    const std::lock_guard lock(session_->mutex);
    const NodePtr node = nodeOf(element);
    if (!node) {
        return {Statuses::invalidElement, std::nullopt};
    }
    if (!session_->ready()) {
        return {Statuses::apiDisabled, std::nullopt};
    }
    if (node->processID > 0 && session_->isSilent(node->processID)) {
        return {Statuses::cannotComplete, std::nullopt};
    }
    const SilenceWatch watch(*session_, node->processID);
    switch (node->kind) {
    case AtspiNode::Kind::unreachable:
        return {Statuses::cannotComplete, std::nullopt};
    case AtspiNode::Kind::systemWide:
        return unsupported();
    case AtspiNode::Kind::application:
        if (attribute == "AXRole") {
            return {Statuses::success, ax::Value{std::u16string(u"AXApplication")}};
        }
        if (attribute == "AXChildren") {
            return toAnswer(windows(*node));
        }
        if (attribute == "AXFocusedUIElement") {
            if (auto focused = focusedElement(*node)) {
                return {Statuses::success, ax::Value{std::move(*focused)}};
            }
            return {Statuses::noValue, std::nullopt};
        }
        if (attribute == "AXManualAccessibility") {
            // Asked again at most every few seconds: the switch is rarely turned off.
            const auto now = std::chrono::steady_clock::now();
            if (session_->switchSeenOn && now - *session_->switchSeenOn < switchRecheck) {
                return {Statuses::success, ax::Value{true}};
            }
            const auto enabled = AccessibilityBus::isEnabled();
            if (!enabled) {
                return {Statuses::cannotComplete, std::nullopt};
            }
            session_->switchSeenOn = *enabled ? std::optional(now) : std::nullopt;
            return {Statuses::success, ax::Value{*enabled}};
        }
        if (attribute == "AXTitle") {
            if (AtspiAccessible* root = applicationObject(*node)) {
                ErrorSlot error;
                auto name = takeString(atspi_accessible_get_name(root, error.out()));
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

    AtspiNode& target = *node;
    if (attribute == "AXRole") {
        const std::u16string role = NodeReads::axRole(target);
        if (role.empty()) {
            return {NodeReads::role(target).status, std::nullopt};
        }
        return {Statuses::success, ax::Value{role}};
    }
    if (attribute == "AXSubrole") {
        if (isPassword(target)) {
            return {Statuses::success, ax::Value{std::u16string(u"AXSecureTextField")}};
        }
        return {Statuses::noValue, std::nullopt};
    }
    if (attribute == "AXParent") {
        return toAnswer(NodeReads::parent(target));
    }
    if (attribute == "AXChildren") {
        return toAnswer(NodeReads::children(target));
    }
    if (attribute == "AXPosition" || attribute == "AXSize") {
        const auto rect = NodeReads::extents(target);
        if (!rect.value) {
            return toAnswer(Read<Point>{rect.status, std::nullopt});
        }
        if (attribute == "AXPosition") {
            return {Statuses::success, ax::Value{rect.value->origin}};
        }
        return {Statuses::success, ax::Value{rect.value->size}};
    }
    if (attribute == "AXValue") {
        return valueOf(target);
    }
    if (attribute == "AXTitle") {
        return stringAnswer(NodeReads::name(target));
    }
    if (attribute == "AXDescription") {
        return stringAnswer(NodeReads::description(target));
    }
    if (attribute == "AXHeadingLevel") {
        return toAnswer(NodeReads::headingLevel(target));
    }
    if (attribute == "AXSelectedTextRange" || attribute == "AXSelectedText" ||
        attribute == "AXSelectedTextMarkerRange") {
        const auto selection = selectionOf(target);
        if (!selection.value) {
            return toAnswer(Read<std::u16string>{selection.status, std::nullopt});
        }
        if (attribute == "AXSelectedTextRange") {
            return {Statuses::success, ax::Value{selection.value->range}};
        }
        if (selection.value->range.length == 0) {
            return {Statuses::noValue, std::nullopt};
        }
        if (attribute == "AXSelectedText") {
            return {Statuses::success, ax::Value{selection.value->text}};
        }
        if (!target.app.web) {
            return unsupported();
        }
        return {Statuses::success, ax::Value{ax::MarkerRange{std::string(selectionMarker)}}};
    }
    if (attribute == "AXVisibleCharacterRange") {
        if (target.kind != AtspiNode::Kind::object || !NodeReads::hasText(target) ||
            !isField(NodeReads::axRole(target))) {
            return unsupported();
        }
        return toAnswer(visibleRange(target));
    }
    return unsupported();
}

ax::ValueAnswer AtspiAccessibilityApi::parameterizedAttributeValue(const ax::Element& element,
                                                                   std::string_view attribute,
                                                                   const ax::Value& parameter) {
    const std::lock_guard lock(session_->mutex);
    const NodePtr node = nodeOf(element);
    if (!node) {
        return {Statuses::invalidElement, std::nullopt};
    }
    if (!session_->ready()) {
        return {Statuses::apiDisabled, std::nullopt};
    }
    if (node->processID > 0 && session_->isSilent(node->processID)) {
        return {Statuses::cannotComplete, std::nullopt};
    }
    const SilenceWatch watch(*session_, node->processID);
    if (node->kind == AtspiNode::Kind::unreachable) {
        return {Statuses::cannotComplete, std::nullopt};
    }
    const bool textual =
        node->kind == AtspiNode::Kind::object || node->kind == AtspiNode::Kind::textRun;
    const auto* point = std::get_if<Point>(&parameter);
    const auto* range = std::get_if<TextRange>(&parameter);
    const auto* marker = std::get_if<ax::MarkerRange>(&parameter);
    if (attribute == "AXRangeForPosition" && textual) {
        if (point == nullptr) {
            return {Statuses::illegalArgument, std::nullopt};
        }
        if (isPassword(*node)) {
            return {Statuses::noValue, std::nullopt};
        }
        const auto offset = NodeReads::offsetAtPoint(*node, static_cast<int>(std::floor(point->x)),
                                                     static_cast<int>(std::floor(point->y)));
        if (!offset.value) {
            return toAnswer(Read<TextRange>{offset.status, std::nullopt});
        }
        const auto content = NodeReads::text(*node);
        std::int64_t length = 1;
        if (content.value) {
            std::size_t units = 1;
            Utf16::codePointAt(content.value->text(), static_cast<std::size_t>(*offset.value),
                               &units);
            length = static_cast<std::int64_t>(units);
        }
        return {Statuses::success, ax::Value{TextRange{*offset.value, length}}};
    }
    if (attribute == "AXBoundsForRange" && textual) {
        if (range == nullptr) {
            return {Statuses::illegalArgument, std::nullopt};
        }
        // A web selection's rectangle is that of the pieces it takes: the extents of the
        // embedded objects at its ends reach beyond it.
        if (node->selection && node->selection->value && node->selection->value->range == *range &&
            !node->selection->value->bounds.isNull()) {
            return {Statuses::success, ax::Value{node->selection->value->bounds}};
        }
        return toAnswer(NodeReads::rangeExtents(*node, *range));
    }
    if (attribute == "AXAttributedStringForRange" && textual) {
        if (range == nullptr) {
            return {Statuses::illegalArgument, std::nullopt};
        }
        return attributedString(*node, *range);
    }
    if ((attribute == "AXStringForTextMarkerRange" || attribute == "AXBoundsForTextMarkerRange") &&
        node->kind == AtspiNode::Kind::object && node->app.web) {
        if (marker == nullptr || marker->token != selectionMarker) {
            return {Statuses::illegalArgument, std::nullopt};
        }
        const auto selection = selectionOf(*node);
        if (!selection.value || selection.value->range.length == 0) {
            return {Statuses::noValue, std::nullopt};
        }
        if (attribute == "AXStringForTextMarkerRange") {
            return {Statuses::success, ax::Value{selection.value->text}};
        }
        if (!selection.value->bounds.isNull()) {
            return {Statuses::success, ax::Value{selection.value->bounds}};
        }
        return toAnswer(NodeReads::rangeExtents(*node, selection.value->range));
    }
    return {Statuses::parameterizedAttributeUnsupported, std::nullopt};
}

ax::SettableAnswer AtspiAccessibilityApi::isAttributeSettable(const ax::Element& element,
                                                              std::string_view attribute) {
    const std::lock_guard lock(session_->mutex);
    const NodePtr node = nodeOf(element);
    if (!node) {
        return {Statuses::invalidElement, false};
    }
    return {Statuses::success,
            node->kind == AtspiNode::Kind::application && attribute == "AXManualAccessibility"};
}

ax::Status AtspiAccessibilityApi::setAttributeValue(const ax::Element& element,
                                                    std::string_view attribute,
                                                    const ax::Value& value) {
    const std::lock_guard lock(session_->mutex);
    const NodePtr node = nodeOf(element);
    if (!node) {
        return Statuses::invalidElement;
    }
    if (node->kind != AtspiNode::Kind::application || attribute != "AXManualAccessibility") {
        return Statuses::attributeUnsupported;
    }
    const bool* enable = std::get_if<bool>(&value);
    if (enable == nullptr) {
        return Statuses::illegalArgument;
    }
    // The desktop's switch: applications that start from now on publish their trees.
    return AccessibilityBus::setEnabled(*enable) ? Statuses::success : Statuses::cannotComplete;
}

} // namespace skerra::atspi
