// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtspiCaret.h"

#include "AtspiTextWindows.h"

namespace skerra::atspi {

// Turns the caret offset, counted in the toolkit's units, into an empty range at a UTF-16 index.
// The offset is the one kept on the node or else is requested, and the index comes from the open
// text window when the offset is a windowed one, otherwise from the whole text. A value is
// returned only together with the success status.
Read<TextRange> caretOf(AtspiNode& node) {
    if (node.kind != AtspiNode::Kind::object || !NodeReads::hasText(node) ||
        NodeReads::role(node).value == ATSPI_ROLE_PASSWORD_TEXT) {
        return {ax::Statuses::attributeUnsupported, std::nullopt};
    }
    const TextPtr text(node.session->calls().accessible_get_text_iface(node.object.get()));
    ErrorSlot error;
    // An offset already on the node saves the request and leaves `error` unset, so the check below
    // passes.
    const gint offset = node.caretOffset
                            ? *node.caretOffset
                            : node.session->calls().text_get_caret_offset(text.get(), error.out());
    if (error) {
        return {ax::Statuses::cannotComplete, std::nullopt};
    }
    if (offset < 0) {
        return {ax::Statuses::noValue, std::nullopt};
    }
    // `node.window` is read only after `open` has succeeded for this offset.
    if (TextWindows::isWindowedOffset(node, offset)) {
        // A caret after the text's last character is at the window's end.
        if (!TextWindows::open(node, offset)) {
            return {ax::Statuses::cannotComplete, std::nullopt};
        }
        const auto index = node.window->toIndex(offset);
        if (!index) {
            return {ax::Statuses::noValue, std::nullopt};
        }
        return {ax::Statuses::success, TextRange{*index, 0}};
    }
    const auto content = NodeReads::text(node);
    if (!content.value) {
        return {content.status, std::nullopt};
    }
    const auto index = content.value->toUtf16(offset);
    if (!index) {
        return {ax::Statuses::noValue, std::nullopt};
    }
    return {ax::Statuses::success, TextRange{*index, 0}};
}

} // namespace skerra::atspi
