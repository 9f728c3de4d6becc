// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtBlockOffset.h"

#include "skerra/core/BlockRelativeText.h"
#include "skerra/core/IntegerConversion.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace skerra::atspi {

// The view of one node for the current capture: its text, its character boxes and the lines
// its blocks take, counted as far as a question needed.
struct QtBlockView {
    TextPtr textInterface;
    const ToolkitText* text = nullptr;
    Rect frame;
    std::optional<BlockRelativeText> blocks;
};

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

// The view's vertical scroll bar: among its children, or beside it in the same container
// (Qt 5's scroll area).
NodePtr verticalScrollBarOf(AtspiNode& node) {
    NodePtr bar = verticalScrollBar(node);
    if (const auto up = NodeReads::parent(node); !bar && up.value) {
        bar = verticalScrollBar(*nodeOf(*up.value), 1);
    }
    return bar;
}

// Lines scrolled out above the view: a plain-text view's vertical scroll bar counts lines.
std::int64_t scrolledLines(AtspiCalls& calls, const NodePtr& bar) {
    const ValueInterfacePtr value(bar ? calls.accessible_get_value_iface(bar->object.get())
                                      : nullptr);
    if (!value) {
        return 0;
    }
    ErrorSlot error;
    const double current = calls.value_get_current_value(value.get(), error.out());
    if (error || !(current > 0)) {
        return 0;
    }
    // Qt's scroll bars hold an int: a value beyond one is no count of lines.
    return IntegerConversion::rounded<std::int32_t>(current).value_or(0);
}

// A rule for which blocks may wrap, in a view whose font gives every character of printable
// ASCII the same `advance`: a block wider than the view counted at that width, a tab at a
// tab stop's widest and any other character at three times it (wide and fallback glyphs).
BlockRelativeText::MayWrap monospacedRule(double advance, double lineWidth) {
    const double tab = std::max(80.0, 8 * advance);
    // A little room for a document margin and a frame narrower than measured.
    const double limit = lineWidth * 0.95;
    return [advance, tab, limit](std::u16string_view block) {
        if (static_cast<double>(block.size()) * advance <= limit) {
            return false;
        }
        double width = 0;
        for (const char16_t c : block) {
            width += c == u'\t' ? tab : c >= 0x20 && c < 0x7F ? advance : 3 * advance;
            if (width > limit) {
                return true;
            }
        }
        return false;
    };
}

// The advance of every printable ASCII character, when the characters of a block show one
// font width: the boxes of a few of its characters of distinct shapes, absent when they
// differ or too few of them are there.
std::optional<double> monospacedAdvance(std::u16string_view text, std::int64_t from,
                                        std::int64_t to, const CharacterSearch::CharacterBox& box) {
    constexpr std::u16string_view shapes = u"iWl.mM1w ";
    std::optional<double> advance;
    int measured = 0;
    for (const char16_t shape : shapes) {
        const auto at =
            text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from))
                .find(shape);
        if (at == std::u16string_view::npos) {
            continue;
        }
        const std::optional<Rect> r = box(from + static_cast<std::int64_t>(at));
        if (!r || !(r->width() > 0)) {
            return std::nullopt;
        }
        if (advance && std::abs(*advance - r->width()) > 0.5) {
            return std::nullopt;
        }
        advance = r->width();
        if (++measured == 4) {
            break;
        }
    }
    return measured >= 3 ? advance : std::nullopt;
}

std::shared_ptr<QtBlockView> makeView(AtspiNode& node) {
    const Read<ToolkitText> content = NodeReads::text(node);
    const Read<Rect> frame = NodeReads::extents(node);
    if (!content.value || content.value->text().empty() || !frame.value) {
        return nullptr;
    }
    auto view = std::make_shared<QtBlockView>();
    AtspiCalls& calls = node.session->calls();
    view->textInterface = TextPtr(calls.accessible_get_text_iface(node.object.get()));
    if (!view->textInterface) {
        return nullptr;
    }
    // The node keeps its answers for the whole capture: the text outlives the view.
    view->text = &*node.text->value;
    view->frame = *frame.value;
    auto failedRequest = std::make_shared<bool>(false);
    const CharacterSearch::CharacterBox box =
        [node = &node, text = view->text, textInterface = view->textInterface.get(),
         failedRequest](std::int64_t index) -> std::optional<Rect> {
        const auto offset = text->fromUtf16(index);
        if (*failedRequest || !offset) {
            return std::nullopt;
        }
        const Read<Rect> answered = NodeReads::characterBox(*node, textInterface, *offset);
        if (answered.status == ax::Statuses::cannotComplete) {
            // A view that stopped answering is not asked again for every block.
            *failedRequest = true;
            return std::nullopt;
        }
        return answered.value;
    };
    // Every block's first line reports the same place: the view's first line, moved up by the
    // scroll bar's value as though that counted pixels (it counts lines). A block never laid
    // out answers an empty box: the first block, else the last (the view lays out the last
    // screenful to size its scroll bar).
    const std::u16string& text = view->text->text();
    const std::size_t lastFeed = text.rfind(u'\n');
    const std::int64_t lastBlock =
        lastFeed == std::u16string::npos ? 0 : static_cast<std::int64_t>(lastFeed) + 1;
    std::int64_t reference = 0;
    std::optional<Rect> first = box(0);
    if ((!first || !(first->height() > 0)) && lastBlock < static_cast<std::int64_t>(text.size())) {
        reference = lastBlock;
        first = box(lastBlock);
    }
    if (!first || !(first->height() > 0)) {
        return nullptr;
    }
    const NodePtr bar = verticalScrollBarOf(node);
    BlockRelativeText::Layout layout;
    layout.lineHeight = first->height();
    layout.blockTop = first->minY();
    layout.firstVisibleLine = scrolledLines(calls, bar);
    layout.origin =
        Point{frame.value->minX(), first->minY() + static_cast<double>(layout.firstVisibleLine)};
    // Blocks too short to reach the view's edge take one line without a request.
    const std::size_t referenceEnd = text.find(u'\n', static_cast<std::size_t>(reference));
    const std::int64_t end = referenceEnd == std::u16string::npos
                                 ? static_cast<std::int64_t>(text.size())
                                 : static_cast<std::int64_t>(referenceEnd);
    BlockRelativeText::MayWrap mayWrap;
    if (const auto advance = monospacedAdvance(text, reference, end, box)) {
        const Read<Rect> barBox = bar ? NodeReads::extents(*bar) : Read<Rect>{};
        const double right = barBox.value && barBox.value->minX() > first->minX()
                                 ? barBox.value->minX()
                                 : frame.value->maxX();
        mayWrap = monospacedRule(*advance, right - first->minX());
    }
    // The last characters of the blocks above the point, asked all at once: the view answers
    // them one after another, without a round trip each.
    const BlockRelativeText::CharacterBoxes boxes =
        [text = view->text, textInterface = view->textInterface.get(), session = node.session.get(),
         origin = windowOrigin(node),
         timeout = node.session->timeoutMilliseconds()](const std::vector<std::int64_t>& indices) {
            std::vector<gint> offsets;
            offsets.reserve(indices.size());
            for (const std::int64_t index : indices) {
                offsets.push_back(static_cast<gint>(text->fromUtf16(index).value_or(-1)));
            }
            const std::vector<std::optional<AtspiRect>> rects =
                session->calls().characterExtentsAtOnce(
                    textInterface, offsets,
                    origin ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN, timeout);
            std::vector<std::optional<Rect>> placed;
            placed.reserve(rects.size());
            for (const std::optional<AtspiRect>& rect : rects) {
                std::optional<Rect> usable = rect ? usableRect(&*rect) : std::nullopt;
                if (usable && origin) {
                    usable = WindowCoordinates::toLayout(*usable, *origin);
                }
                placed.push_back(usable);
            }
            return placed;
        };
    view->blocks.emplace(text, layout, box, std::move(mayWrap), boxes);
    return view;
}

QtBlockView* viewOf(AtspiNode& node) {
    if (!node.qtBlocks) {
        node.qtBlocks = makeView(node);
    }
    return node.qtBlocks.get();
}

} // namespace

std::optional<std::int64_t> qtBlockOffsetAt(AtspiNode& node, int x, int y) {
    const Point point{static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5};
    QtBlockView* view = viewOf(node);
    if (view == nullptr || !view->frame.contains(point)) {
        return std::nullopt;
    }
    return view->blocks->offsetAt(point);
}

std::optional<Rect> qtBlockRangeBounds(AtspiNode& node, TextRange range) {
    QtBlockView* view = viewOf(node);
    if (view == nullptr) {
        return std::nullopt;
    }
    // Qt unites the boxes of the characters from the start to the end, both included.
    // A native Wayland client's boxes are window-relative: moved to the screen like its frame.
    const std::optional<WindowMapping> origin = windowOrigin(node);
    const auto rangeBox = [view, &origin, &calls = node.session->calls()](
                              std::int64_t start, std::int64_t end) -> std::optional<Rect> {
        const auto from = view->text->fromUtf16(start);
        const auto to = view->text->fromUtf16(end);
        if (!from || !to) {
            return std::nullopt;
        }
        ErrorSlot error;
        const RectPtr rect(calls.text_get_range_extents(
            view->textInterface.get(), static_cast<gint>(*from), static_cast<gint>(*to),
            origin ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN, error.out()));
        if (error) {
            return std::nullopt;
        }
        const std::optional<Rect> usable = usableRect(rect.get());
        return usable && origin ? WindowCoordinates::toLayout(*usable, *origin) : usable;
    };
    return view->blocks->rangeBounds(range, rangeBox);
}

} // namespace skerra::atspi
