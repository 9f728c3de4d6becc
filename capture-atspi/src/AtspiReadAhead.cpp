// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiReadAhead.h"

#include <utility>

namespace skerra::atspi {

namespace {

// Ties a queued read to the node that gets its answer. Entry i of the targets belongs to entry i
// of the reads, so both lists must grow together. The pointer is borrowed: the caller's list of
// nodes keeps the node alive.
struct Target {
    AtspiNode* node = nullptr;
    std::optional<WindowMapping> origin; // boxes: where the window's coordinates start
};

bool isWebPage(const AtspiNode& node) {
    return node.app.profile != nullptr && node.app.profile->text.embeddedObjectRuns;
}

// Must be given the same origin that later goes to placedBox: a box asked in window coordinates
// and placed without its origin would land in the wrong spot.
AtspiCoordType coordinatesFor(const std::optional<WindowMapping>& origin) {
    return origin ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN;
}

// The box of a run of its owner's text, when its read asks the application for the range's
// box itself (not built from characters' boxes or placed by blocks).
std::optional<BatchedRead> runBox(AtspiNode& run) {
    // Dereferenced without a check, so a run must have an owner; readAhead passes only nodes of
    // the kind textRun.
    AtspiNode& owner = *run.owner;
    if (!owner.text || !owner.text->value || !NodeReads::hasText(owner) ||
        owner.app.profile->geometry.rangeBounds != RangeBounds::asked ||
        (owner.flatBoxes && *owner.flatBoxes) || owner.blockRelativeBoxes || run.run.location < 0 ||
        run.run.length < 0) {
        return std::nullopt;
    }
    // A run is kept in UTF-16 units while the bus counts characters. In "a😀b" the run of "b"
    // starts at 3 and ends at 4, which becomes the range 2 to 3. A position that has no
    // counterpart leaves the run to its own read.
    const auto start = owner.text->value->fromUtf16(run.run.location);
    const auto end = owner.text->value->fromUtf16(run.run.end());
    if (!start || !end || *end < *start) {
        return std::nullopt;
    }
    return BatchedRead{BatchedRead::Kind::rangeExtents, owner.object.get(),
                       coordinatesFor(windowOrigin(owner)), static_cast<gint>(*start),
                       static_cast<gint>(*end)};
}

// Keeps a text read with others as the node's own read would.
void keepText(AtspiNode& node, const BatchedAnswer& answer) {
    // An empty answer is checked against the length by the text's own read.
    if (!node.text && answer.text && !answer.text->empty()) {
        NodeReads::takeText(node, *answer.text);
    }
}

// `reads` of `node`, with its whole text last where it is not in hand.
std::vector<BatchedAnswer> withText(AtspiNode& node, std::vector<BatchedRead> reads) {
    const bool text = !node.text;
    if (text) {
        reads.push_back(BatchedRead{BatchedRead::Kind::text, node.object.get()});
    }
    std::vector<BatchedAnswer> answers =
        node.session->calls().readAtOnce(reads, node.session->timeoutMilliseconds());
    // The text was queued last, so the last answer is the text only when every read has one. With
    // two answers to three reads, back() would be the caret's.
    if (text && answers.size() == reads.size()) {
        keepText(node, answers.back());
    }
    return answers;
}

} // namespace

std::optional<int> childCountWithText(AtspiNode& paragraph) {
    const std::vector<BatchedAnswer> answers =
        withText(paragraph, {BatchedRead{BatchedRead::Kind::childCount, paragraph.object.get()}});
    // The count is queued first, so it is the front answer whether or not the text was added
    // behind it.
    return answers.empty() ? std::nullopt : answers.front().number;
}

std::optional<int> selectionCountWithCaretAndText(AtspiNode& paragraph) {
    const std::vector<BatchedAnswer> answers =
        withText(paragraph, {BatchedRead{BatchedRead::Kind::selectionCount, paragraph.object.get()},
                             BatchedRead{BatchedRead::Kind::caretOffset, paragraph.object.get()}});
    // The text, if asked, comes third: two answers are enough for the count and the caret.
    if (answers.size() < 2) {
        return std::nullopt;
    }
    // An unanswered caret leaves the offset the paragraph already had.
    if (answers[1].number) {
        paragraph.caretOffset = *answers[1].number;
    }
    return answers[0].number;
}

void readAhead(const std::vector<NodePtr>& nodes, bool texts) {
    std::vector<AtspiNode*> pieces;
    for (const NodePtr& node : nodes) {
        // One batch goes through one session's calls and timeout, so nodes of a session other than
        // the first kept node's are passed over, as are null entries.
        if (node && isWebPage(*node) &&
            (pieces.empty() || node->session == pieces.front()->session)) {
            pieces.push_back(node.get());
        }
    }
    if (pieces.empty()) {
        return;
    }
    AtspiSession& session = *pieces.front()->session;
    // Two rounds: the boxes and the roles not in hand, with the texts of the static texts
    // known; then the texts of those the first round found to be static texts.
    for (int round = 0; round < (texts ? 2 : 1); ++round) {
        std::vector<BatchedRead> reads;
        // A node can queue two reads in the first round, its box and then its role or text, hence
        // a target per read and not per node.
        std::vector<Target> targets;
        for (AtspiNode* node : pieces) {
            const bool object = node->kind == AtspiNode::Kind::object;
            if (round == 0 && !node->extents && object && NodeReads::hasComponent(*node)) {
                const std::optional<WindowMapping> origin = windowOrigin(*node);
                reads.push_back(BatchedRead{BatchedRead::Kind::extents, node->object.get(),
                                            coordinatesFor(origin)});
                targets.push_back(Target{node, origin});
            } else if (round == 0 && !node->extents && node->kind == AtspiNode::Kind::textRun) {
                if (auto read = runBox(*node)) {
                    reads.push_back(*read);
                    // The box was asked of the owner's object in the owner's coordinates, so the
                    // owner's origin goes with it, not the run's.
                    targets.push_back(Target{node, windowOrigin(*node->owner)});
                }
            }
            if (!texts || !object) {
                continue;
            }
            const std::optional<AtspiRole> role = NodeReads::roleInHand(*node);
            // An unknown role compares unequal to ATSPI_ROLE_STATIC below, so a node whose role is
            // still not in hand never has its text asked here.
            if (round == 0 && !role && !listedRole(node->object.get())) {
                reads.push_back(BatchedRead{BatchedRead::Kind::role, node->object.get()});
                targets.push_back(Target{node, std::nullopt});
            } else if (!node->text && role == ATSPI_ROLE_STATIC && NodeReads::hasText(*node)) {
                reads.push_back(BatchedRead{BatchedRead::Kind::text, node->object.get()});
                targets.push_back(Target{node, std::nullopt});
            }
        }
        // A single read saves no round trip by being sent as a batch; it is left to the node's own
        // read.
        if (reads.size() < 2) {
            continue;
        }
        const std::vector<BatchedAnswer> answers =
            session.calls().readAtOnce(reads, session.timeoutMilliseconds());
        // Bounded by both lists: a short or empty list of answers leaves the remaining nodes as
        // they were.
        for (std::size_t i = 0; i < reads.size() && i < answers.size(); ++i) {
            AtspiNode& node = *targets[i].node;
            const BatchedAnswer& answer = answers[i];
            switch (reads[i].kind) {
            case BatchedRead::Kind::text:
                keepText(node, answer);
                break;
            case BatchedRead::Kind::role:
                if (answer.role) {
                    NodeReads::takeRole(node, *answer.role, false, false);
                }
                break;
            case BatchedRead::Kind::extents:
            case BatchedRead::Kind::rangeExtents:
                // Without a rectangle the extents stay unset, since a stored box would keep the
                // node's own read from asking.
                if (answer.rect) {
                    node.extents = NodeReads::placedBox(&*answer.rect, false, targets[i].origin);
                }
                break;
            // Never queued by this function; the cases only keep the switch complete.
            case BatchedRead::Kind::childCount:
            case BatchedRead::Kind::selectionCount:
            case BatchedRead::Kind::caretOffset:
                break;
            }
        }
    }
}

} // namespace skerra::atspi
