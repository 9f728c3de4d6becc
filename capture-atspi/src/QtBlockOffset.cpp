// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtBlockOffset.h"

#include "skerra/core/BlockRelativeText.h"

#include <cmath>
#include <memory>

namespace skerra::atspi {

namespace {

// The vertical scroll bar among a node's children, or (`levels` deep) among the children of
// its container children.
NodePtr verticalScrollBar(AtspiNode& node, int levels = 2) {
    const Read<std::vector<ax::Element>> below = NodeReads::children(node);
    if (!below.value) {
        return nullptr;
    }
    for (const ax::Element& element : *below.value) {
        const NodePtr child = nodeOf(element);
        if (!child || child->kind != AtspiNode::Kind::object) {
            continue;
        }
        const auto role = NodeReads::role(*child).value;
        if (role == ATSPI_ROLE_SCROLL_BAR) {
            // Qt 5 gives its bars no orientation state: a vertical one is taller than wide.
            const Read<Rect> box = NodeReads::extents(*child);
            if (box.value && box.value->height() > box.value->width()) {
                return child;
            }
        }
        if (role == ATSPI_ROLE_FILLER && levels > 1) {
            if (NodePtr found = verticalScrollBar(*child, levels - 1)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Lines scrolled out above the view: a plain-text view's vertical scroll bar counts lines.
std::int64_t scrolledLines(AtspiNode& node) {
    NodePtr bar = verticalScrollBar(node);
    if (const auto up = NodeReads::parent(node); !bar && up.value) {
        // Qt 5's scroll area shows its bars beside the view, in the same container.
        bar = verticalScrollBar(*nodeOf(*up.value), 1);
    }
    const ValueInterfacePtr value(
        bar ? node.session->calls().accessible_get_value_iface(bar->object.get()) : nullptr);
    if (!value) {
        return 0;
    }
    ErrorSlot error;
    const double current = node.session->calls().value_get_current_value(value.get(), error.out());
    return error || !(current > 0) ? 0 : static_cast<std::int64_t>(std::llround(current));
}

// The view of one node: its text, its character boxes and the layout they are relative to.
struct BlockView {
    const ToolkitText* text = nullptr;
    Rect frame;
    BlockRelativeText::Layout layout;
    CharacterSearch::CharacterBox box;
};

std::optional<BlockView> blockView(AtspiNode& node, AtspiText* textInterface) {
    const Read<ToolkitText> content = NodeReads::text(node);
    const Read<Rect> frame = NodeReads::extents(node);
    if (!content.value || content.value->text().empty() || !frame.value) {
        return std::nullopt;
    }
    BlockView view;
    // The node keeps its answers for the whole capture: the text outlives the view.
    view.text = &*node.text->value;
    view.frame = *frame.value;
    auto failedRequest = std::make_shared<bool>(false);
    view.box = [text = view.text, textInterface, &calls = node.session->calls(),
                failedRequest](std::int64_t index) -> std::optional<Rect> {
        const auto offset = text->fromUtf16(index);
        if (*failedRequest || !offset) {
            return std::nullopt;
        }
        ErrorSlot error;
        const RectPtr rect(calls.text_get_character_extents(
            textInterface, static_cast<gint>(*offset), ATSPI_COORD_TYPE_SCREEN, error.out()));
        if (error) {
            // A view that stopped answering is not asked again for every block.
            *failedRequest = true;
            return std::nullopt;
        }
        return usableRect(rect.get());
    };
    // Every block's first line reports the same place: the view's first line, moved up by the
    // scroll bar's value as though that counted pixels (it counts lines).
    const std::optional<Rect> first = view.box(0);
    if (!first || !(first->height() > 0)) {
        return std::nullopt;
    }
    view.layout.lineHeight = first->height();
    view.layout.blockTop = first->minY();
    view.layout.firstVisibleLine = scrolledLines(node);
    view.layout.origin = Point{frame.value->minX(),
                               first->minY() + static_cast<double>(view.layout.firstVisibleLine)};
    return view;
}

} // namespace

std::optional<std::int64_t> qtBlockOffsetAt(AtspiNode& node, AtspiText* textInterface, int x,
                                            int y) {
    const Point point{static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5};
    const std::optional<BlockView> view = blockView(node, textInterface);
    if (!view || !view->frame.contains(point)) {
        return std::nullopt;
    }
    return BlockRelativeText::offsetAt(point, view->text->text(), view->layout, view->box);
}

std::optional<Rect> qtBlockPlaced(AtspiNode& node, AtspiText* textInterface, const Rect& rect,
                                  std::int64_t start) {
    const std::optional<BlockView> view = blockView(node, textInterface);
    if (!view) {
        return std::nullopt;
    }
    return BlockRelativeText::placed(rect, start, view->text->text(), view->layout, view->box);
}

} // namespace skerra::atspi
