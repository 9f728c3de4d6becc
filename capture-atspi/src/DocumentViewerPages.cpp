// SPDX-License-Identifier: GPL-3.0-or-later
#include "DocumentViewerPages.h"

#include <utility>

namespace skerra::atspi {

namespace {

using DocumentPtr = GObjectPtr<AtspiDocument>;

} // namespace

DocumentViewerPages::DocumentViewerPages(AtspiNode& view)
    : view_(view) {}

std::optional<std::size_t> DocumentViewerPages::count() {
    // The outer optional records that the view was asked, the inner one its answer, so a failed
    // count is kept and not asked for again.
    if (!count_) {
        if (view_.children && view_.children->value) {
            count_ = view_.children->value->size();
        } else {
            ErrorSlot error;
            const int answered =
                view_.session->calls().accessible_get_child_count(view_.object.get(), error.out());
            count_ = error || answered < 0 ? std::nullopt : std::optional<std::size_t>(answered);
        }
        // Gives each page an empty slot; after a failed count there are none, so page() refuses
        // every index.
        pages_.resize(count_->value_or(0));
    }
    return *count_;
}

std::optional<std::size_t> DocumentViewerPages::current() {
    const DocumentPtr document(
        view_.session->calls().accessible_get_document_iface(view_.object.get()));
    if (!document) {
        return std::nullopt;
    }
    ErrorSlot error;
    const int number =
        view_.session->calls().document_get_current_page_number(document.get(), error.out());
    if (error || number < 1) {
        return std::nullopt;
    }
    // The viewer's numbers start at 1: page 1 becomes index 0, and anything lower was turned away
    // above.
    return static_cast<std::size_t>(number - 1);
}

NodePtr DocumentViewerPages::page(std::size_t index) {
    // count() has to come first because it sizes pages_.
    if (!count() || index >= pages_.size()) {
        return nullptr;
    }
    // An empty slot means the page was not obtained yet, so unlike a failed count a failed page is
    // asked for again on the next call.
    if (!pages_[index]) {
        if (view_.children && view_.children->value) {
            // Children already listed are used as they are, without another request for the child.
            pages_[index] = nodeOf((*view_.children->value)[index]);
        } else {
            ErrorSlot error;
            AccessiblePtr child(view_.session->calls().accessible_get_child_at_index(
                view_.object.get(), static_cast<int>(index), error.out()));
            if (child && !error) {
                pages_[index] = nodeOf(elementOf(view_.session, std::move(child)));
            }
        }
    }
    return pages_[index];
}

} // namespace skerra::atspi
