// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlatBoxPlacement.h"

#include "AtspiNode.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace skerra::atspi {

namespace {

// The first lines whose first characters are measured.
constexpr int measuredLines = 8;

} // namespace

Rect FlatBoxPlacement::placed(const Rect& flat) const {
    // With a border of 40 and a line height of 18, a flat box at x 140 is moved to x 100 and made
    // 18 tall; its top and width stay.
    return Rect{flat.minX() - border, flat.minY(), flat.width(), lineHeight};
}

const std::optional<FlatBoxPlacement>& flatBoxPlacement(AtspiNode& node, AtspiText* textInterface) {
    if (node.flatBoxes) {
        return *node.flatBoxes;
    }
    // Marks the view as measured before anything can fail: each early return below leaves an empty
    // placement that later calls reuse.
    node.flatBoxes.emplace();
    const auto content = NodeReads::text(node);
    const auto frame = NodeReads::extents(node);
    if (!content.value || !frame.value) {
        return *node.flatBoxes;
    }
    const std::u16string& text = content.value->text();
    // The first character of each line that has one, with its line's number, while its box
    // is flat; a line out of view answers an empty box.
    struct LineStart {
        int line;
        Rect box;
    };
    std::vector<LineStart> starts;
    int line = 0;
    for (std::size_t at = 0; at < text.size() && line < measuredLines; ++line) {
        // Without a further line feed find gives npos, which min cuts to the text's length; the
        // step past `end` then ends the loop.
        const std::size_t end = std::min(text.find(u'\n', at), text.size());
        const auto offset = content.value->fromUtf16(static_cast<std::int64_t>(at));
        if (end > at && offset) {
            ErrorSlot error;
            const RectPtr rect(node.session->calls().text_get_character_extents(
                textInterface, static_cast<gint>(*offset), ATSPI_COORD_TYPE_SCREEN, error.out()));
            // One box with a height shows that the view's boxes are not flat, so the whole
            // measurement is dropped, as it is on an error.
            if (error || rect == nullptr || rect->height != 0) {
                return *node.flatBoxes;
            }
            if (rect->width > 0 && rect->x >= frame.value->minX()) {
                starts.push_back(
                    {line, Rect{static_cast<double>(rect->x), static_cast<double>(rect->y),
                                static_cast<double>(rect->width), 0}});
            }
        }
        at = end + 1;
    }
    double lineHeight = std::numeric_limits<double>::infinity();
    for (std::size_t i = 1; i < starts.size(); ++i) {
        const double apart = starts[i].box.minY() - starts[i - 1].box.minY();
        if (apart > 0) {
            lineHeight = std::min(lineHeight, apart / (starts[i].line - starts[i - 1].line));
        }
    }
    // Still infinite when fewer than two usable lines were found or none lay below the one before
    // it.
    if (starts.empty() || !std::isfinite(lineHeight)) {
        return *node.flatBoxes;
    }
    node.flatBoxes->emplace(
        FlatBoxPlacement{starts.front().box.minX() - frame.value->minX(), lineHeight});
    node.session->note("flat character boxes: placed a line tall, left by the border beside them");
    return *node.flatBoxes;
}

} // namespace skerra::atspi
