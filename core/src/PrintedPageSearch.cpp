// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/PrintedPageSearch.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace skerra::PrintedPageSearch {

namespace {

// A page whose text spans the point's height, and where its text (later: its lines) begins.
using Candidate = std::pair<std::size_t, double>;

void takeIfSpanning(std::size_t page, const PagePlace& known, Point point,
                    std::vector<Candidate>& spanning) {
    if (known.showing && known.span && known.span->minY() <= point.y &&
        point.y < known.span->maxY()) {
        spanning.emplace_back(page, known.span->minX());
    }
}

} // namespace

std::optional<std::size_t> pageAt(Point point, std::size_t count, std::optional<std::size_t> anchor,
                                  const PlaceOf& place, const LinesLeftOf& linesLeft) {
    if (count == 0) {
        return std::nullopt;
    }
    // A page on screen, looked for outwards from the anchor, nearest first.
    const std::size_t from = anchor && *anchor < count ? *anchor : 0;
    std::optional<std::size_t> shown;
    PagePlace shownPlace;
    const auto tryPage = [&](std::size_t page) {
        if (PagePlace known = place(page); known.showing) {
            shown = page;
            shownPlace = std::move(known);
        }
    };
    for (std::size_t distance = 0; !shown && distance < count; ++distance) {
        if (from + distance < count) {
            tryPage(from + distance);
        }
        if (!shown && distance > 0 && distance <= from) {
            tryPage(from - distance);
        }
    }
    if (!shown) {
        return std::nullopt;
    }
    // The run of pages on screen around it: on the side of the anchor the pages up to it
    // were asked for already, and were not.
    std::vector<Candidate> spanning;
    takeIfSpanning(*shown, shownPlace, point, spanning);
    for (std::size_t page = *shown; *shown <= from && page-- > 0;) {
        const PagePlace known = place(page);
        if (!known.showing) {
            break;
        }
        takeIfSpanning(page, known, point, spanning);
    }
    for (std::size_t page = *shown + 1; *shown >= from && page < count; ++page) {
        const PagePlace known = place(page);
        if (!known.showing) {
            break;
        }
        takeIfSpanning(page, known, point, spanning);
    }
    // In document order, as a walk down the pages finds them.
    std::sort(spanning.begin(), spanning.end());
    if (spanning.empty()) {
        return std::nullopt;
    }
    if (spanning.size() > 1) {
        for (auto& [page, left] : spanning) {
            left = linesLeft(page).value_or(left);
        }
        // Nearest left of the point first; a point left of every page's text takes the
        // leftmost page.
        const double x = point.x;
        std::stable_sort(spanning.begin(), spanning.end(), [x](const auto& a, const auto& b) {
            const bool aLeft = a.second <= x;
            const bool bLeft = b.second <= x;
            return aLeft != bLeft ? aLeft : (aLeft ? a.second > b.second : a.second < b.second);
        });
    }
    return spanning.front().first;
}

} // namespace skerra::PrintedPageSearch
