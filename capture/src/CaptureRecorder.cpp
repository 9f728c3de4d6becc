// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/capture/CaptureRecorder.h"

#include "skerra/capture/FixtureCost.h"
#include "skerra/core/Graphemes.h"
#include "skerra/core/Utf16.h"

#include <algorithm>

namespace skerra {

// Builds a bounded trace of one capture, between begin and finish. begin resets the notes, the
// element table and the character budget, and creates a trace only when traced is true; without
// one the recording methods store nothing, though notes are still collected. Elements passed in
// become node ids through nodeID, so attributes, relations and ancestors refer to one shared node
// list. Texts and candidate fixtures draw on one budget, so what is recorded first leaves less for
// what follows. finish hands the trace over and ends recording.
void CaptureRecorder::begin(bool traced, Uuid requestID, Point point,
                            std::chrono::system_clock::time_point timestamp) {
    notes_.clear();
    observed_.clear();
    remaining_ = characterBudget;
    trace_.reset();
    if (traced) {
        CaptureTrace trace;
        trace.id = Uuid::random();
        trace.requestID = requestID;
        trace.timestamp = timestamp;
        trace.point = point;
        trace_ = std::move(trace);
    }
}

// Returns nullopt when begin was called untraced. A result set earlier wins over the cancelled
// flag, which only picks the fallback text. The notes are copied, so they stay in notes_ until the
// next begin.
std::optional<CaptureTrace> CaptureRecorder::finish(double elapsedMilliseconds, bool cancelled) {
    std::optional<CaptureTrace> finished = std::move(trace_);
    // A moved-from optional still holds a value, so without this reset later calls would go on
    // writing to the emptied trace.
    trace_.reset();
    observed_.clear();
    if (finished) {
        finished->elapsedMilliseconds = elapsedMilliseconds;
        finished->events = notes_;
        if (!finished->result) {
            finished->result = cancelled ? "cancelled" : "unavailable";
        }
    }
    return finished;
}

// Keeps the first occurrence of each text, in order of arrival. Repeats, and new texts once
// maximumNotes is reached, are dropped silently.
void CaptureRecorder::note(std::string text) {
    if (notes_.size() >= maximumNotes ||
        std::find(notes_.begin(), notes_.end(), text) != notes_.end()) {
        return;
    }
    notes_.push_back(std::move(text));
}

// Registers the element on first sight. The id is its position in both observed_ and
// trace_->nodes, so the two must grow together: the third distinct element gets id 2 in each.
std::optional<std::int64_t> CaptureRecorder::nodeID(const ax::Element& element) {
    if (!trace_) {
        return std::nullopt;
    }
    const auto it = std::find(observed_.begin(), observed_.end(), element);
    if (it != observed_.end()) {
        return static_cast<std::int64_t>(it - observed_.begin());
    }
    // Tested after the lookup, so elements already known still resolve once the table is full.
    if (observed_.size() >= maximumNodes) {
        return std::nullopt;
    }
    observed_.push_back(element);
    AXNodeTrace node;
    node.id = static_cast<std::int64_t>(observed_.size() - 1);
    trace_->nodes.push_back(std::move(node));
    return trace_->nodes.back().id;
}

// Registers the element if needed. Use the pointer before registering another one, since adding to
// nodes may move its storage.
AXNodeTrace* CaptureRecorder::node(const ax::Element& element) {
    const auto id = nodeID(element);
    if (!id) {
        return nullptr;
    }
    return &trace_->nodes[static_cast<std::size_t>(*id)];
}

// A failed status goes to errors under the attribute's name, and a success without a value leaves
// just the registered node. Other values are stored according to the type they hold.
void CaptureRecorder::recordAttribute(const ax::Element& element, ax::Attribute attribute,
                                      ax::Status status, const std::optional<ax::Value>& value) {
    if (!trace_) {
        return;
    }
    const auto id = nodeID(element);
    if (!id) {
        return;
    }
    // An index is held rather than a reference, because resolving related elements below may
    // append to nodes.
    const auto index = static_cast<std::size_t>(*id);
    const std::string key(ax::Attributes::name(attribute));
    if (status != ax::Statuses::success) {
        trace_->nodes[index].errors[key] = status;
        return;
    }
    if (!value) {
        return;
    }
    // Roles and subroles are kept by name, as the other texts.
    if (const auto* role = std::get_if<ElementRole>(&*value)) {
        // The second call carries a string, so it ends in the text branch below and is charged to
        // the budget like other text.
        recordAttribute(element, attribute, status,
                        ax::Value{Utf16::fromUtf8(ElementRoles::name(*role))});
        return;
    }
    if (const auto* subrole = std::get_if<ElementSubrole>(&*value)) {
        recordAttribute(element, attribute, status,
                        ax::Value{Utf16::fromUtf8(ElementRoles::name(*subrole))});
        return;
    }
    if (const auto* text = std::get_if<std::u16string>(&*value)) {
        AXNodeTrace& target = trace_->nodes[index];
        // Full length in UTF-16 units, stored before any cut; the limits below count graphemes
        // instead.
        target.stringLengths[key] = static_cast<std::int64_t>(text->size());
        const std::size_t characters = Graphemes::count(*text);
        // A text over the per-string limit is dropped whole rather than cut, and spends no budget.
        if (characters > maximumStringCharacters) {
            target.truncatedAttributes.push_back(key);
            return;
        }
        // With 10 characters left, a text of 25 that passed the test above is stored as its first
        // 10 and listed as truncated, leaving 0. The next non-empty text is then stored empty and
        // listed too.
        const auto limit = static_cast<std::size_t>(
            std::min<std::int64_t>(std::max<std::int64_t>(remaining_, 0),
                                   static_cast<std::int64_t>(maximumStringCharacters)));
        std::u16string kept = std::u16string(Graphemes::prefix(*text, limit));
        const std::size_t keptCharacters =
            kept.size() == text->size() ? characters : Graphemes::count(kept);
        remaining_ -= static_cast<std::int64_t>(keptCharacters);
        target.strings[key] = std::move(kept);
        if (keptCharacters < characters) {
            target.truncatedAttributes.push_back(key);
        }
        return;
    }
    if (attribute == ax::Attribute::children) {
        if (const auto* list = std::get_if<std::vector<ax::Element>>(&*value)) {
            // Children refused by a full node table are skipped, so the list can be shorter than
            // count. An empty list is still stored, which differs from children never having been
            // recorded.
            std::vector<std::int64_t> children;
            const std::size_t count = std::min(list->size(), maximumRecordedChildren);
            for (std::size_t i = 0; i < count; ++i) {
                if (const auto child = nodeID((*list)[i])) {
                    children.push_back(*child);
                }
            }
            trace_->nodes[index].children = std::move(children);
        }
    } else if (attribute == ax::Attribute::parent) {
        if (const auto* parent = std::get_if<ax::Element>(&*value)) {
            // Resolved before nodes is indexed, as this may append the parent. A full table leaves
            // the field unset.
            const auto parentID = nodeID(*parent);
            trace_->nodes[index].parent = parentID;
        }
    } else if (attribute == ax::Attribute::focusedUIElement) {
        if (const auto* focused = std::get_if<ax::Element>(&*value)) {
            const auto focusedID = nodeID(*focused);
            trace_->nodes[index].focusedElement = focusedID;
        }
    } else if (attribute == ax::Attribute::selectedTextRange) {
        if (const auto* range = std::get_if<TextRange>(&*value)) {
            trace_->nodes[index].selectedTextRange =
                std::array<std::int64_t, 2>{range->location, range->length};
        }
    }
}

void CaptureRecorder::recordParameterFailure(const ax::Element& element, ax::Attribute attribute,
                                             ax::Status status) {
    if (AXNodeTrace* target = node(element)) {
        target->errors[std::string(ax::Attributes::name(attribute))] = status;
    }
}

void CaptureRecorder::recordBounds(const ax::Element& element, const Rect& bounds) {
    if (AXNodeTrace* target = node(element)) {
        target->bounds = bounds;
    }
}

void CaptureRecorder::recordAttributedKeys(const ax::Element& element,
                                           std::vector<std::string> keys) {
    // Sorting makes the stored order independent of the order in which the keys were found.
    if (AXNodeTrace* target = node(element)) {
        std::sort(keys.begin(), keys.end());
        target->attributedKeys = std::move(keys);
    }
}

// A fixture is charged whole or left out: with 100 remaining, a cost of 120 drops it and keeps the
// 100, while a cost of 100 leaves 0. The candidate is listed either way, until maximumCandidates
// is reached.
void CaptureRecorder::recordCandidate(std::string method, std::optional<CaptureFixture> fixture,
                                      const std::optional<std::u16string>& text, const Rect& bounds,
                                      bool accepted) {
    if (!trace_ || trace_->candidates.size() >= maximumCandidates) {
        return;
    }
    if (fixture) {
        const auto cost = static_cast<std::int64_t>(FixtureCost::characters(*fixture));
        if (remaining_ < cost) {
            fixture.reset();
        } else {
            remaining_ -= cost;
        }
    }
    std::optional<std::u16string> observed;
    if (text) {
        // Cut to the per-string limit but not charged to remaining_.
        observed = std::u16string(Graphemes::prefix(*text, maximumStringCharacters));
    }
    trace_->candidates.push_back(CaptureCandidateTrace{std::move(method), std::move(fixture),
                                                       std::move(observed), bounds, accepted});
}

void CaptureRecorder::setProcessID(std::int32_t processID) {
    if (trace_) {
        trace_->processID = processID;
    }
}

// Keeps the order of the chain and registers its elements as nodes; those that no longer fit are
// left out.
void CaptureRecorder::setAncestors(const std::vector<ax::Element>& chain) {
    if (!trace_) {
        return;
    }
    std::vector<std::int64_t> ids;
    for (const ax::Element& element : chain) {
        if (const auto id = nodeID(element)) {
            ids.push_back(*id);
        }
    }
    trace_->ancestors = std::move(ids);
}

void CaptureRecorder::setResult(const std::string& method) {
    if (trace_) {
        trace_->result = method;
    }
}

void CaptureRecorder::setLanguage(const std::string& language) {
    if (trace_) {
        trace_->language = language;
    }
}

CapturedText CaptureRecorder::captured(std::u16string text, const Rect& bounds,
                                       std::int32_t processID, std::string method,
                                       std::int64_t blockCount) {
    // Must run before method is moved from on the next line.
    setResult(method);
    // The qualified name is needed, since a plain captured would find this member instead of the
    // free function.
    return skerra::captured(std::move(text), bounds, processID, std::move(method), blockCount);
}

} // namespace skerra
