// SPDX-License-Identifier: GPL-3.0-or-later
#include "ApplicationShapes.h"

namespace skerra::atspi::ApplicationShapes {

// Recognises application trees by a node's kind, its role and whether it has text of its own,
// refusing nodes that are not objects before their role or text is read.
bool isTerminalScreen(AtspiNode& node) {
    return node.kind == AtspiNode::Kind::object && NodeReads::hasText(node) &&
           NodeReads::role(node).value == ATSPI_ROLE_TERMINAL;
}

bool isWordProcessorParagraph(AtspiNode& node) {
    // A profile with embedded object runs rules the node out before any text or role is read.
    if (node.kind != AtspiNode::Kind::object || node.app.profile->text.embeddedObjectRuns ||
        !NodeReads::hasText(node)) {
        return false;
    }
    const auto role = NodeReads::role(node).value;
    return role == ATSPI_ROLE_PARAGRAPH || role == ATSPI_ROLE_HEADING;
}

bool isWordProcessorDocument(AtspiNode& node) {
    return node.kind == AtspiNode::Kind::object &&
           NodeReads::role(node).value == ATSPI_ROLE_DOCUMENT_TEXT && !NodeReads::hasText(node);
}

bool isPrintedPage(AtspiNode& node) {
    return node.kind == AtspiNode::Kind::object && NodeReads::role(node).value == ATSPI_ROLE_PAGE;
}

// The text test comes last, so it is made only for a document frame; one holding text itself is
// not a viewer's view.
bool isDocumentViewerView(AtspiNode& node) {
    return node.kind == AtspiNode::Kind::object &&
           NodeReads::role(node).value == ATSPI_ROLE_DOCUMENT_FRAME && !NodeReads::hasText(node);
}

bool isEditorPageTab(AtspiNode& node) {
    return node.kind == AtspiNode::Kind::object &&
           NodeReads::role(node).value == ATSPI_ROLE_PAGE_TAB;
}

} // namespace skerra::atspi::ApplicationShapes
