// SPDX-License-Identifier: GPL-3.0-or-later
#include "TerminalScreen.h"

#include "skerra/core/PromptLines.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace skerra::atspi {

// Fits a terminal's text and reported selection to the rows on screen. terminalScreen turns the
// UTF-16 indices where breaks belong into toolkit offsets through the existing mapping, then
// builds a new ToolkitText with line feeds at those places; the feeds take no offset of their own,
// so the terminal's offsets still apply. selectionOnScreen reads the scroll bar beside the
// terminal, moves each end's character box up by that many rows and asks the terminal which offset
// lies there.
ToolkitText terminalScreen(std::string_view utf8, ToolkitText content, OffsetUnits units) {
    const std::vector<std::int64_t> breaks = PromptLines::breaksAround(content.text());
    if (breaks.empty()) {
        return content;
    }
    std::vector<std::int64_t> offsets;
    offsets.reserve(breaks.size());
    for (const std::int64_t index : breaks) {
        if (const auto offset = content.fromUtf16(index)) {
            offsets.push_back(*offset);
        }
    }
    return ToolkitText(utf8, units, {}, offsets);
}

namespace {

// The rows above the view: the value of the vertical scroll bar beside the terminal.
int rowsAboveView(AtspiNode& node) {
    const auto up = NodeReads::parent(node);
    const auto siblings =
        up.value ? NodeReads::children(*nodeOf(*up.value)) : Read<std::vector<ax::Element>>{};
    for (const ax::Element& element : siblings.value.value_or(std::vector<ax::Element>{})) {
        const NodePtr sibling = nodeOf(element);
        if (sibling->kind != AtspiNode::Kind::object ||
            NodeReads::role(*sibling).value != ATSPI_ROLE_SCROLL_BAR ||
            NodeReads::hasState(*sibling, ATSPI_STATE_HORIZONTAL)) {
            continue;
        }
        AtspiCalls& calls = node.session->calls();
        const ValueInterfacePtr value(calls.accessible_get_value_iface(sibling->object.get()));
        ErrorSlot error;
        const double current = value ? calls.value_get_current_value(value.get(), error.out()) : 0;
        // Zero also stands for a failed read, a negative value or NaN, and the caller then passes
        // the reported offsets through unchanged.
        return error || !(current > 0) ? 0 : static_cast<int>(std::lround(current));
    }
    return 0;
}

} // namespace

std::optional<std::pair<int, int>> selectionOnScreen(AtspiNode& node, AtspiText* textInterface,
                                                     int start, int end) {
    const int rows = rowsAboveView(node);
    const auto frame = NodeReads::extents(node);
    if (rows == 0 || !frame.value) {
        return std::pair{start, end};
    }
    // The offset on screen of a reported one; absent above the view.
    AtspiCalls& calls = node.session->calls();
    const auto onScreen = [&](int reported) -> std::optional<int> {
        ErrorSlot error;
        const RectPtr rect(calls.text_get_character_extents(textInterface, reported,
                                                            ATSPI_COORD_TYPE_SCREEN, error.out()));
        const auto box = error ? std::nullopt : usableRect(rect.get());
        // The box's height is the unit of the shift below, so a box without height cannot be moved
        // up.
        if (!box || !(box->height() > 0)) {
            return std::nullopt;
        }
        // The character's own height serves as the row height: with 3 rows above the view and a
        // box 20 high centred at 500, the point asked for is at 440.
        const double y = box->midY() - rows * box->height();
        // An end above the frame is clamped to the first character; when both ends are, the pair
        // becomes 0-0 and is rejected below as empty.
        if (y < frame.value->minY()) {
            return 0;
        }
        const int offset = calls.text_get_offset_at_point(
            textInterface, static_cast<int>(box->midX()), static_cast<int>(y),
            ATSPI_COORD_TYPE_SCREEN, error.out());
        return error || offset < 0 ? std::nullopt : std::optional<int>(offset);
    };
    const auto first = onScreen(start);
    const auto last = onScreen(end);
    node.session->note("terminal selection moved up by the " + std::to_string(rows) +
                       " rows above the view: " + std::to_string(start) + "-" +
                       std::to_string(end) + " to " + (first ? std::to_string(*first) : "none") +
                       "-" + (last ? std::to_string(*last) : "none"));
    if (!first || !last || *last <= *first) {
        return std::nullopt;
    }
    return std::pair{*first, *last};
}

} // namespace skerra::atspi
