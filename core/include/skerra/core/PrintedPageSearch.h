// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "skerra/core/Geometry.h"

#include <cstddef>
#include <functional>
#include <optional>

// Finds the printed page under a point among the pages of a document viewer, from where each
// page's printed text lies. The pages on screen are a run of consecutive pages; a viewer that
// names a page of that run (its current page) lets the search ask only for the pages of the
// run, however long the document.
namespace skerra::PrintedPageSearch {

// What is known of one page: whether it is on screen, and the rectangle from the top of its
// first printed character to the bottom of its last (absent for a page without printed text
// or whose boxes cannot be had, and for what is not a printed page).
struct PagePlace {
    bool showing = false;
    std::optional<Rect> span;
};

using PlaceOf = std::function<PagePlace(std::size_t page)>;
// Where the printed lines of a page begin, the leftmost of them; absent when unknown.
using LinesLeftOf = std::function<std::optional<double>(std::size_t page)>;

// The page of `count` whose printed text spans the point's height, of the pages on screen.
// Of pages side by side that all do, the one whose lines begin nearest left of the point
// (a point left of every page's text takes the leftmost page). Absent when no page on screen
// has text at that height (the point is between pages, or beside the document).
// The pages are asked for outwards from the `anchor` (the first page without one) until one
// is on screen, then the run of pages on screen around it: with an anchor on screen, only
// the pages of that run and one beyond each end.
std::optional<std::size_t> pageAt(Point point, std::size_t count, std::optional<std::size_t> anchor,
                                  const PlaceOf& place, const LinesLeftOf& linesLeft);

} // namespace skerra::PrintedPageSearch
