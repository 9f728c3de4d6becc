// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AtspiNode.h"
#include "AtspiSession.h"

#include <mutex>
#include <optional>

namespace skerra::atspi {

// One request of the port, from its first check to its answer. It holds the session's lock
// for its whole length, finds the node behind the element and refuses, with the status the
// port answers, what must not be asked: an element of no node, anything while the bus does
// not answer, and an application that already let a request of this capture run into the
// timeout. While an answering application is asked, a watch marks it silent when it stops
// answering.
class AtspiRequest {
public:
    enum class Needs {
        element,              // only a node
        bus,                  // a node and an answering bus
        answeringApplication, // and an application not known to be silent
    };

    AtspiRequest(AtspiSession& session, const ax::Element& element, Needs needs)
        : lock_(session.mutex)
        , node_(nodeOf(element)) {
        if (!node_) {
            refusal_ = ax::Statuses::invalidElement;
            return;
        }
        if (needs == Needs::element) {
            return;
        }
        if (!session.ready()) {
            refusal_ = ax::Statuses::apiDisabled;
            return;
        }
        session.keepOnOwnContext(node_->object.get());
        if (needs == Needs::bus) {
            return;
        }
        if (node_->processID > 0 && session.isSilent(node_->processID)) {
            refusal_ = ax::Statuses::cannotComplete;
            return;
        }
        watch_.emplace(session, node_->processID);
    }

    // The status to answer with instead of asking; nothing when the request may go on.
    const std::optional<ax::Status>& refusal() const { return refusal_; }
    const NodePtr& node() const { return node_; }

private:
    std::lock_guard<std::recursive_mutex> lock_;
    NodePtr node_;
    std::optional<ax::Status> refusal_;
    std::optional<SilenceWatch> watch_;
};

} // namespace skerra::atspi
