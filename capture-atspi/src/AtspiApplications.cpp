// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiApplications.h"

#include <chrono>
#include <string>
#include <string_view>

namespace skerra::atspi {

namespace {

namespace Statuses = ax::Statuses;

// A failed request that took this long ran into the timeout rather than a refusal.
constexpr std::chrono::milliseconds unanswered{250};

std::uint64_t identityOf(std::string_view kind, std::int32_t processID) {
    // Small fixed identities of their own: remote objects use 64-bit hashes of their paths.
    const auto base = kind == "application" ? 0x10000000ULL : 0x20000000ULL;
    return base + static_cast<std::uint32_t>(processID);
}

} // namespace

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

AtspiAccessible* applicationObject(AtspiNode& node, bool refresh) {
    if (!node.object || refresh) {
        node.object = node.session->application(node.processID, refresh);
    }
    return node.object.get();
}

Read<std::vector<ax::Element>> windows(AtspiNode& application,
                                       const std::function<bool(const ax::Element&)>& enough) {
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
            count = application.session->calls().accessible_get_child_count(root, error.out());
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
            AccessiblePtr window(
                application.session->calls().accessible_get_child_at_index(root, i, error.out()));
            if (window) {
                found.push_back(elementOf(application.session, std::move(window)));
                if (const NodePtr node = nodeOf(found.back()); !node->parent) {
                    node->parent = Read<ax::Element>{Statuses::success, rootElement};
                }
                if (enough && i + 1 < count && enough(found.back())) {
                    break;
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

} // namespace skerra::atspi
