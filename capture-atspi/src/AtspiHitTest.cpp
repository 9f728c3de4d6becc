// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiHitTest.h"

#include "ApplicationShapes.h"
#include "AtspiAnswers.h"
#include "AtspiApplications.h"
#include "DocumentViewerPages.h"
#include "skerra/core/PageParagraphs.h"
#include "skerra/core/PrintedPageSearch.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace skerra::atspi {

namespace {

namespace Statuses = ax::Statuses;

constexpr int descentLimit = 32;

// The child of `node` whose usable extents contain the point and that is showing. A showing
// child without usable extents is looked through (`levels` deep): GTK 3 notebook pages
// report (-1, -1, -1, -1) while their content covers the page. So is a showing page tab
// that does not contain the point: Geany's (GTK 3) cover only the tab's label while their
// content covers the page. `direct` tells whether the answer is a child of `node` itself.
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
        const bool pageTab = ApplicationShapes::isEditorPageTab(*child);
        if (((!rect.value && rect.status != Statuses::cannotComplete) || pageTab) && showing) {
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

// Where a window anchor puts a native client's origin, for the trace.
const char* anchorWords(WindowAnchor anchor) {
    switch (anchor) {
    case WindowAnchor::buffer:
        return "its whole surface";
    case WindowAnchor::frame:
        return "its frame";
    case WindowAnchor::content:
        return "its content below the decorations";
    }
    return "";
}

// The shortest form of a scale ("2", "1.25"), whatever the process's locale.
std::string scaleWords(double scale) {
    std::array<char, 32> words{};
    const auto end = std::to_chars(words.data(), words.data() + words.size(), scale).ptr;
    return std::string(words.data(), end);
}

// A window-relative application (GTK 4.8.3) places its top-levels and everything in them
// relative to the window: its window's origin on the screen is the X11 window's, moved in by
// the shadow of its own decorations. Goes when GTK 4 answers in screen coordinates. The window
// states the shadow's margins; they differ (a shadow falls downwards), so half of what the X11
// window has around the frame is only the guess for a window that does not state them.
void learnWindowOrigin(AtspiNode& first, const std::vector<ax::Element>& topLevels,
                       const x11::WindowUnderPoint& window) {
    AtspiSession& session = *first.session;
    if (!first.app.windowRelative || session.windowOrigins.count(first.app.processID) != 0) {
        return;
    }
    if (const auto native = session.nativeWindow(first.app.processID)) {
        // The compositor gave the window's rectangles; Qt's content size is its top-level's.
        std::optional<Size> content;
        for (const ax::Element& element : topLevels) {
            const NodePtr topLevel = nodeOf(element);
            if (first.app.profile->geometry.windowAnchor != WindowAnchor::content ||
                !NodeReads::hasState(*topLevel, ATSPI_STATE_SHOWING)) {
                continue;
            }
            if (const auto frame = NodeReads::windowExtents(*topLevel); frame.value) {
                content = frame.value->size;
            }
            break;
        }
        if (const auto mapping =
                WindowCoordinates::mapping(*native, first.app.profile->geometry.windowAnchor,
                                           content, session.compositorClientScale())) {
            session.windowOrigins[first.app.processID] = *mapping;
            session.note(std::string("coordinates relative to the window, its origin at ") +
                         anchorWords(first.app.profile->geometry.windowAnchor) +
                         " in the compositor's report, scale " + scaleWords(mapping->scale));
        }
        return;
    }
    const auto placed = session.placement(window);
    if (!placed || placed->width <= 0) {
        return;
    }
    Point origin{static_cast<double>(placed->x), static_cast<double>(placed->y)};
    if (const auto& margins = placed->frameExtents) {
        origin.x += margins->left;
        origin.y += margins->top;
        session.windowOrigins[first.app.processID] = WindowMapping{origin, 1};
        session.note("coordinates relative to the window, its origin from the X11 window");
        return;
    }
    for (const ax::Element& element : topLevels) {
        const NodePtr topLevel = nodeOf(element);
        if (!NodeReads::hasState(*topLevel, ATSPI_STATE_SHOWING)) {
            continue;
        }
        if (const auto frame = NodeReads::windowExtents(*topLevel); frame.value) {
            origin.x += std::max(0.0, (placed->width - frame.value->width()) / 2);
            origin.y += std::max(0.0, (placed->height - frame.value->height()) / 2);
        }
        break;
    }
    session.windowOrigins[first.app.processID] = WindowMapping{origin, 1};
    session.note("coordinates relative to the window, its origin guessed from the X11 window");
}

// One hit test below `node`; the status tells a failed request from an empty answer.
std::pair<ax::Status, NodePtr> hitBelow(AtspiNode& node, int x, int y) {
    const ComponentPtr component(
        node.kind == AtspiNode::Kind::object
            ? node.session->calls().accessible_get_component_iface(node.object.get())
            : nullptr);
    if (!component) {
        return {Statuses::success, nullptr};
    }
    AtspiCoordType space = ATSPI_COORD_TYPE_SCREEN;
    if (node.app.windowRelative) {
        const auto origin = node.session->windowOrigins.find(node.app.processID);
        if (origin == node.session->windowOrigins.end()) {
            return {Statuses::success, nullptr};
        }
        const Point inWindow = WindowCoordinates::toClient(
            Point{static_cast<double>(x), static_cast<double>(y)}, origin->second);
        x = static_cast<int>(std::floor(inWindow.x));
        y = static_cast<int>(std::floor(inWindow.y));
        space = ATSPI_COORD_TYPE_WINDOW;
    }
    ErrorSlot error;
    AccessiblePtr hit(node.session->calls().component_get_accessible_at_point(component.get(), x, y,
                                                                              space, error.out()));
    if (error) {
        return {Statuses::cannotComplete, nullptr};
    }
    if (!hit) {
        return {Statuses::success, nullptr};
    }
    return {Statuses::success, nodeOf(elementOf(node.session, std::move(hit)))};
}

// The top-level found under the point in the same X11 window by an earlier capture, while
// its extents and states are those it had then: two requests instead of reading every
// top-level of the application. Null when there is none or it changed (it is forgotten, and
// the top-levels are read again); a status when the application does not answer.
std::pair<ax::Status, NodePtr> knownTopLevel(AtspiNode& application, int x, int y,
                                             const std::optional<x11::WindowUnderPoint>& window) {
    AtspiSession& session = *application.session;
    const AtspiSession::KnownTopLevel* known =
        window ? session.knownTopLevel(application.processID, window->window) : nullptr;
    AtspiAccessible* root = known != nullptr ? applicationObject(application) : nullptr;
    if (root == nullptr) {
        return {Statuses::success, nullptr};
    }
    if (session.isSilent(application.processID)) {
        return {Statuses::cannotComplete, nullptr};
    }
    const NodePtr node = nodeOf(elementOf(application.session, retained(known->object.get())));
    bool same = false;
    {
        const SilenceWatch watch(session, application.processID);
        const auto rect = NodeReads::extents(*node);
        same = rect.value && *rect.value == known->extents && contains(*rect.value, x, y) &&
               NodeReads::hasState(*node, ATSPI_STATE_SHOWING) &&
               node->states->value == known->states;
    }
    if (!same) {
        session.forgetTopLevel(application.processID, window->window);
        if (session.isSilent(application.processID)) {
            return {Statuses::cannotComplete, nullptr};
        }
        return {Statuses::success, nullptr};
    }
    if (!node->role && known->role) {
        node->role = Read<AtspiRole>{Statuses::success, known->role};
    }
    if (!node->parent) {
        // As read from the application's list: the chain stops at its root without asking.
        const ax::Element rootElement = elementOf(application.session, retained(root));
        if (const NodePtr rootNode = nodeOf(rootElement); !rootNode->role) {
            rootNode->role = Read<AtspiRole>{Statuses::success, ATSPI_ROLE_APPLICATION};
        }
        node->parent = Read<ax::Element>{Statuses::success, rootElement};
    }
    return {Statuses::success, node};
}

void rememberTopLevel(AtspiNode& application, const NodePtr& topLevel,
                      const std::optional<x11::WindowUnderPoint>& window) {
    if (!window || topLevel->app.windowRelative) {
        return;
    }
    const auto rect = NodeReads::extents(*topLevel);
    if (!rect.value || !topLevel->states || !topLevel->states->value) {
        return;
    }
    AtspiSession::KnownTopLevel known{retained(topLevel->object.get()), *rect.value,
                                      *topLevel->states->value, std::nullopt};
    if (!topLevel->app.profile->tree.stablePaths) {
        known.role = NodeReads::role(*topLevel).value;
    }
    application.session->rememberTopLevel(application.processID, window->window, std::move(known));
}

// How far a top-level's extents are from the X11 window's rectangle; 0 when laid out alike.
double distance(const Rect& rect, const x11::WindowUnderPoint& frame) {
    return std::abs(rect.minX() - frame.x) + std::abs(rect.minY() - frame.y) +
           std::abs(rect.width() - frame.width) + std::abs(rect.height() - frame.height);
}

// One level of the descent: the element asked, its answer, and whether the answer is known
// to be a child of the element asked.
struct Level {
    NodePtr current;
    NodePtr next;
    bool direct = false;

    bool answeredAnother() const { return next && next->identity != current->identity; }
};

// What a step makes of a level's answer.
enum class Verdict {
    carryOn,    // the next step looks at the answer
    takeAndEnd, // the answer is the element under the point: the descent ends there
};

using DescentStep = Verdict (*)(Level& level, int x, int y);

// Qt (5.15.8, 6.4.2) answers with the deepest element under the point: asking the answer again
// would only say that nothing lies below it. A request saved, not a quirk: it stays.
Verdict takeDeepestElement(Level& level, int /*x*/, int /*y*/) {
    return level.answeredAnother() && level.current->app.profile->hitTest.answersDeepestElement
               ? Verdict::takeAndEnd
               : Verdict::carryOn;
}

// Chromium (156) hit-tests asynchronously: its first answer after a load can be the previous
// layout's neighbour. The second answer is current. An answer whose box (as laid out now)
// holds the point is under it already, so only another is asked again: a request saved in
// every capture but those right after a layout changed. Goes once Chromium's first answer is
// current (a hit test that waits for the layout).
Verdict askAgainAfterLoad(Level& level, int x, int y) {
    if (!level.next || !level.current->app.profile->hitTest.retestAfterLoad) {
        return Verdict::carryOn;
    }
    if (const auto box = NodeReads::extents(*level.next).value;
        box && box->contains(Point{static_cast<double>(x), static_cast<double>(y)})) {
        return Verdict::carryOn;
    }
    if (auto [again, second] = hitBelow(*level.current, x, y); again == Statuses::success) {
        if ((second ? second->identity : 0) != level.next->identity) {
            level.current->session->note("hit test asked again after a load: another answer");
        }
        level.next = second;
    }
    return Verdict::carryOn;
}

// Chromium's (156) text runs are leaves: nothing below one to ask for. Two requests saved
// for the role, which the capture asks of the element hit anyway (and has in hand once it
// is listed).
Verdict takeTextRunLeaf(Level& level, int /*x*/, int /*y*/) {
    const NodePtr& next = level.next;
    return level.answeredAnother() && next->app.profile->text.textRunsAreLeaves &&
                   NodeReads::role(*next).value == ATSPI_ROLE_STATIC &&
                   NodeReads::extents(*next).value
               ? Verdict::takeAndEnd
               : Verdict::carryOn;
}

// An answer without usable extents is looked through to the child under the point. GTK 3
// (3.24.38) notebooks (gedit, mousepad, Geany) answer with their hidden page tabs, whose extents
// are (-1, -1, -1, -1), with nothing, or (Geany) with themselves: their children are searched
// instead. Goes when GTK's notebooks answer with the page under the point.
Verdict searchHiddenNotebookPages(Level& level, int x, int y) {
    AtspiNode& current = *level.current;
    const bool stopped = !level.answeredAnother();
    if ((level.next && !NodeReads::extents(*level.next).value) ||
        (stopped && current.app.profile->hitTest.searchHiddenNotebookPages &&
         !NodeReads::hasText(current))) {
        const NodePtr answered = level.next;
        level.next = childContaining(current, x, y, level.direct);
        if (level.next && level.next != answered) {
            current.session->note("hit test searched the children of an answer without a box");
        }
    }
    return Verdict::carryOn;
}

// The box of one character of a page's text.
std::optional<Rect> characterOf(AtspiNode& page, std::size_t offset) {
    return NodeReads::rangeExtents(page, TextRange{static_cast<std::int64_t>(offset), 1}).value;
}

// From the top of a page's first printed character to the bottom of its last.
std::optional<Rect> printedTextSpan(AtspiNode& page, const std::u16string& text) {
    const auto first = text.find_first_not_of(u" \n\t");
    const auto last = text.find_last_not_of(u" \n\t");
    if (first == std::u16string::npos) {
        return std::nullopt;
    }
    const auto firstBox = characterOf(page, first);
    const auto lastBox = characterOf(page, last);
    if (!firstBox || !lastBox) {
        return std::nullopt;
    }
    return firstBox->united(*lastBox);
}

// Where the printed lines of a page begin, the leftmost of them.
std::optional<double> printedTextLeft(AtspiNode& page, const std::u16string& text) {
    std::optional<double> left;
    for (const TextRange& line : PageParagraphs::lineRanges(text)) {
        if (const auto box = characterOf(page, static_cast<std::size_t>(line.location))) {
            left = std::min(left.value_or(box->minX()), box->minX());
        }
    }
    return left;
}

// Evince (43.1) places a page's accessible by transforming the page's place in the view as
// though it were a place on the page: the box it reports lies off to the right and below,
// by the page's distance from the view's corner times the zoom, and further for each page
// down the document. GTK's hit test goes by those boxes and answers the wrong page or none.
// The page under the point is found from its printed characters, which Evince places right:
// the showing page whose text spans the point's height; of pages side by side, the one whose
// lines begin nearest left of the point. Only the showing pages around the view's current
// page are asked for. Goes when Evince reports a page's own place (its sources still
// transform it twice).
Verdict placePrintedPages(Level& level, int x, int y) {
    AtspiNode& current = *level.current;
    if (level.answeredAnother() ? !ApplicationShapes::isPrintedPage(*level.next)
                                : !ApplicationShapes::isDocumentViewerView(current)) {
        return Verdict::carryOn;
    }
    DocumentViewerPages pages(current);
    const auto count = pages.count();
    if (!count) {
        return Verdict::carryOn;
    }
    const auto printedPage = [&](std::size_t index) -> NodePtr {
        NodePtr page = pages.page(index);
        return page && ApplicationShapes::isPrintedPage(*page) ? page : nullptr;
    };
    const auto place = [&](std::size_t index) {
        PrintedPageSearch::PagePlace known;
        const NodePtr page = printedPage(index);
        if (!page || !NodeReads::hasState(*page, ATSPI_STATE_SHOWING)) {
            return known;
        }
        known.showing = true;
        if (const auto content = NodeReads::text(*page); content.value) {
            known.span = printedTextSpan(*page, content.value->text());
        }
        return known;
    };
    const auto linesLeft = [&](std::size_t index) -> std::optional<double> {
        const NodePtr page = printedPage(index);
        const auto content = page ? NodeReads::text(*page) : Read<ToolkitText>{};
        return content.value ? printedTextLeft(*page, content.value->text()) : std::nullopt;
    };
    const auto index =
        PrintedPageSearch::pageAt(Point{static_cast<double>(x), static_cast<double>(y)}, *count,
                                  pages.current(), place, linesLeft);
    const NodePtr found = index ? pages.page(*index) : nullptr;
    current.session->note(found ? "printed page found by the boxes of its characters"
                                : "no printed page's text under the point");
    level.next = found ? found : level.current;
    level.direct = true;
    return Verdict::takeAndEnd;
}

constexpr std::array<DescentStep, 5> descentSteps{
    takeDeepestElement, askAgainAfterLoad,         takeTextRunLeaf,
    placePrintedPages,  searchHiddenNotebookPages,
};

// Qt 6 (6.4.2) answers a QTextEdit hit with its viewport (a filler without text); the text is
// on the viewport's parent. Any element without text inside a text field stands for it. Goes
// when Qt answers with the text edit itself.
NodePtr fieldOfTextlessHit(const NodePtr& hit) {
    if (hit->kind != AtspiNode::Kind::object || NodeReads::hasText(*hit)) {
        return hit;
    }
    const auto up = NodeReads::parent(*hit);
    if (!up.value) {
        return hit;
    }
    const NodePtr parentNode = nodeOf(*up.value);
    if (!NodeReads::hasText(*parentNode) || !isField(NodeReads::elementRole(*parentNode))) {
        return hit;
    }
    hit->session->note("hit on an element without text in a text field: the field taken");
    return parentNode;
}

} // namespace

bool contains(const Rect& rect, int x, int y) {
    return rect.contains(Point{static_cast<double>(x), static_cast<double>(y)});
}

// Asks for the element at the point level by level, from `start` down, until the answer is
// nothing or the same element; each level's answer goes through the descent's steps in turn.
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
        Level level{current, std::move(next), current->app.profile->hitTest.answersDirectChild};
        Verdict verdict = Verdict::carryOn;
        for (const DescentStep step : descentSteps) {
            if ((verdict = step(level, x, y)) == Verdict::takeAndEnd) {
                break;
            }
        }
        if (verdict == Verdict::takeAndEnd) {
            current = level.next;
            break;
        }
        if (!level.answeredAnother()) {
            break;
        }
        if (level.direct && !level.next->parent) {
            // GTK answers one level at a time: the answer's parent is the element asked.
            level.next->parent = Read<ax::Element>{Statuses::success, elementOf(current)};
        }
        current = level.next;
    }
    return {Statuses::success, elementOf(fieldOfTextlessHit(current))};
}

namespace {

// The descent from an application's top-level, remembered for the capture.
ax::ElementAnswer descendFrom(const AtspiNode& application, const NodePtr& topLevel, int x, int y) {
    AtspiSession& session = *application.session;
    ax::ElementAnswer answer = descend(topLevel, x, y);
    session.hits[std::tuple{application.processID, x, y}] = answer;
    if (answer.element) {
        session.lastHit = *answer.element;
        session.hitWindow = elementOf(topLevel);
    }
    return answer;
}

} // namespace

ax::ElementAnswer hitInApplication(AtspiNode& application, int x, int y,
                                   const std::optional<x11::WindowUnderPoint>& window) {
    AtspiSession& session = *application.session;
    const auto key = std::tuple{application.processID, x, y};
    if (const auto it = session.hits.find(key); it != session.hits.end()) {
        return it->second;
    }
    auto [knownStatus, known] = knownTopLevel(application, x, y, window);
    if (knownStatus != Statuses::success) {
        return {knownStatus, std::nullopt};
    }
    if (known) {
        return descendFrom(application, known, x, y);
    }
    // Asked for once a top-level contains the point while more are listed: a top-level laid
    // out exactly as the X11 window under the point is the one on top, and the windows after
    // it need not be asked for.
    std::optional<std::optional<x11::WindowUnderPoint>> placement;
    const auto placed = [&]() -> const std::optional<x11::WindowUnderPoint>& {
        if (!placement) {
            placement = window ? session.placement(*window) : std::nullopt;
        }
        return *placement;
    };
    const auto onTop = [&](const ax::Element& element) {
        const NodePtr candidate = nodeOf(element);
        if (!window || candidate->app.windowRelative || session.isSilent(application.processID)) {
            return false;
        }
        const SilenceWatch watch(session, application.processID);
        const auto rect = NodeReads::extents(*candidate);
        if (!rect.value || !contains(*rect.value, x, y) ||
            !NodeReads::hasState(*candidate, ATSPI_STATE_SHOWING) || !placed()) {
            return false;
        }
        return !(distance(*rect.value, *placed()) > 0);
    };
    const auto list = windows(application, onTop);
    if (!list.value) {
        return {list.status, std::nullopt};
    }
    if (!list.value->empty() && window) {
        learnWindowOrigin(*nodeOf(list.value->front()), *list.value, *window);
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
    if (candidates.size() > 1 && placed()) {
        double bestDistance = std::numeric_limits<double>::infinity();
        for (const NodePtr& candidate : candidates) {
            const Rect rect = *NodeReads::extents(*candidate).value;
            if (const double apart = distance(rect, *placed()); apart < bestDistance) {
                best = candidate;
                bestDistance = apart;
            }
        }
    }
    if (!best) {
        return {Statuses::noValue, std::nullopt};
    }
    rememberTopLevel(application, best, window);
    return descendFrom(application, best, x, y);
}

} // namespace skerra::atspi
