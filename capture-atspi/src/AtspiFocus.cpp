// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiFocus.h"

#include "ApplicationShapes.h"
#include "AtspiCollection.h"

#include <cstddef>
#include <vector>

namespace skerra::atspi {

namespace {

constexpr std::size_t focusChainLimit = 12;
// The most paragraphs of a word processor's document asked for their states: it lists those
// on screen.
constexpr std::size_t documentParagraphLimit = 64;

// The focused element below `window`, asked of the application in one request where it
// offers the Collection interface; absent when it does not, or does not answer.
std::optional<std::optional<ax::Element>> focusedInWindow(AtspiNode& window) {
    if (window.kind != AtspiNode::Kind::object) {
        return std::nullopt;
    }
    std::optional<AccessiblePtr> focused =
        focusedByCollection(window.session->calls(), window.object.get());
    if (!focused) {
        return std::nullopt;
    }
    if (!*focused) {
        return std::optional<ax::Element>();
    }
    return std::optional<ax::Element>(elementOf(window.session, std::move(*focused)));
}

} // namespace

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
            const std::optional<ElementRole> role = NodeReads::elementRole(*current);
            if (current->kind != AtspiNode::Kind::object || role == ElementRole::window ||
                role == ElementRole::application) {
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
        return focusedInWindow(*window);
    };
    // The element hit, when its state set is in hand already and says it holds the focus:
    // the search of the whole window (which also makes a fresh application build every
    // element of it) is not needed.
    const auto alreadyKnown = [&]() -> std::optional<std::optional<ax::Element>> {
        if (!hit || hit->processID != application.processID ||
            hit->kind != AtspiNode::Kind::object || !hit->states || !hit->states->value ||
            !NodeReads::hasState(*hit, ATSPI_STATE_FOCUSED)) {
            return std::nullopt;
        }
        return std::optional<ax::Element>(elementOf(hit));
    };
    // A page holds the focus in one element at most: when the page on the chain holds it,
    // nothing below it is asked for its states (the chain's roles and parents are read for the
    // capture anyway).
    const auto focusedPage = [&]() -> std::optional<ax::Element> {
        NodePtr current = hit->kind == AtspiNode::Kind::textRun ? hit->owner : hit;
        for (std::size_t i = 0; i < focusChainLimit && current; ++i) {
            if (current->kind != AtspiNode::Kind::object) {
                break;
            }
            const auto role = NodeReads::role(*current).value;
            if (!role || role == ATSPI_ROLE_FRAME || role == ATSPI_ROLE_WINDOW ||
                role == ATSPI_ROLE_APPLICATION) {
                break;
            }
            if (role == ATSPI_ROLE_DOCUMENT_WEB) {
                if (NodeReads::hasState(*current, ATSPI_STATE_FOCUSED)) {
                    return elementOf(current);
                }
                break;
            }
            const auto up = NodeReads::parent(*current);
            current = up.value ? nodeOf(*up.value) : nullptr;
        }
        return std::nullopt;
    };
    // A word processor (Writer 7.4) gives the focus to the paragraph with the caret, listed by
    // its document on the chain while it is on screen: its paragraphs' states are a few short
    // requests where the search of the whole window, its toolbars and sidebar, takes longer
    // than the rest of the capture. Only one element holds the focus, so the paragraph that
    // says it does is the one the search would find. The chain is taken as far as it was read.
    const auto focusedParagraph = [&]() -> std::optional<std::optional<ax::Element>> {
        NodePtr current = hit && hit->processID == application.processID
                              ? (hit->kind == AtspiNode::Kind::textRun ? hit->owner : hit)
                              : nullptr;
        for (std::size_t i = 0; i < focusChainLimit && current; ++i) {
            if (current->kind != AtspiNode::Kind::object) {
                break;
            }
            if (NodeReads::roleInHand(*current) == ATSPI_ROLE_DOCUMENT_TEXT &&
                ApplicationShapes::isWordProcessorDocument(*current)) {
                // Asked of the document in one request where it offers Collection (Writer's
                // GTK 3 bridge does): it holds only the paragraphs on screen, so the search is
                // short, and it spares a request for each paragraph and its state.
                if (auto inDocument = focusedInWindow(*current)) {
                    if (*inDocument &&
                        ApplicationShapes::isWordProcessorParagraph(*nodeOf(**inDocument))) {
                        session.note("focus found among the paragraphs of the document");
                        return inDocument;
                    }
                    return std::nullopt;
                }
                const auto list = NodeReads::children(*current);
                if (!list.value || list.value->size() > documentParagraphLimit) {
                    return std::nullopt;
                }
                for (const ax::Element& element : *list.value) {
                    const NodePtr child = nodeOf(element);
                    if (ApplicationShapes::isWordProcessorParagraph(*child) &&
                        NodeReads::hasState(*child, ATSPI_STATE_FOCUSED)) {
                        session.note("focus found among the paragraphs of the document");
                        if (!child->parent) {
                            child->parent =
                                Read<ax::Element>{ax::Statuses::success, elementOf(current)};
                        }
                        return std::optional<ax::Element>(element);
                    }
                }
                return std::nullopt;
            }
            current = current->parent && current->parent->value ? nodeOf(*current->parent->value)
                                                                : nullptr;
        }
        return std::nullopt;
    };
    std::optional<ax::Element> found;
    if (application.app.profile->focus.searchedAlongPage ||
        (hit && hit->app.profile->focus.searchedAlongPage)) {
        // A browser (Chromium 156, Firefox ESR 153) answers Collection by walking its whole
        // interface and page; the page itself, on the chain, usually holds the focus. Goes
        // when a browser answers Collection from the focus it knows.
        found = hit && hit->processID == application.processID ? focusedPage() : std::nullopt;
        if (!found) {
            found = onChain();
        }
        if (found) {
            session.note("focus found along the page");
        }
        if (!found) {
            found = asked().value_or(std::nullopt);
        }
    } else if (auto answer = alreadyKnown();
               answer || (answer = focusedParagraph()) || (answer = asked())) {
        found = *answer;
    } else {
        found = onChain();
    }
    session.focused[application.processID] = found;
    return found;
}

} // namespace skerra::atspi
