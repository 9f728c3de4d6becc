// SPDX-License-Identifier: GPL-3.0-or-later
#include "skerra/core/Geometry.h"

#include <algorithm>
#include <cmath>

namespace skerra {

// Does rectangle arithmetic for sizes that may be negative: standardized() turns such a rectangle
// into one with non-negative extents, and the edges, containment and combinations are computed
// from that form. An infinite origin marks the null rectangle, which intersection() returns when
// there is no overlap and united() treats as neutral. Null is narrower than empty: a zero-width
// rectangle is empty but still has a position.
bool Rect::isNull() const {
    return std::isinf(origin.x) || std::isinf(origin.y);
}

bool Rect::isInfinite() const {
    return *this == infinite();
}

// A negative size is not empty, since it still covers an area once standardized.
bool Rect::isEmpty() const {
    return isNull() || size.width == 0 || size.height == 0;
}

// An origin x of 10 with width -4 becomes origin 6 with width 4, the same area. A null rectangle
// is returned as it is, because its origin is no position to shift.
Rect Rect::standardized() const {
    if (isNull()) {
        return *this;
    }
    Rect r = *this;
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

double Rect::minX() const {
    return standardized().origin.x;
}
double Rect::minY() const {
    return standardized().origin.y;
}
double Rect::maxX() const {
    const Rect r = standardized();
    return r.origin.x + r.size.width;
}
double Rect::maxY() const {
    const Rect r = standardized();
    return r.origin.y + r.size.height;
}
double Rect::midX() const {
    const Rect r = standardized();
    return r.origin.x + r.size.width / 2;
}
double Rect::midY() const {
    const Rect r = standardized();
    return r.origin.y + r.size.height / 2;
}
double Rect::width() const {
    return std::abs(size.width);
}
double Rect::height() const {
    return std::abs(size.height);
}

// The left and top edges are inside, the right and bottom edges outside, so a point on the border
// shared by two neighbours belongs to one of them only.
bool Rect::contains(Point p) const {
    if (isEmpty()) {
        return false;
    }
    const Rect r = standardized();
    return p.x >= r.origin.x && p.x < r.origin.x + r.size.width && p.y >= r.origin.y &&
           p.y < r.origin.y + r.size.height;
}

Rect Rect::intersection(const Rect& other) const {
    if (isNull() || other.isNull()) {
        return null();
    }
    const Rect a = standardized();
    const Rect b = other.standardized();
    const double x0 = std::max(a.minX(), b.minX());
    const double y0 = std::max(a.minY(), b.minY());
    const double x1 = std::min(a.maxX(), b.maxX());
    const double y1 = std::min(a.maxY(), b.maxY());
    // The test is strict, so touching rectangles give a result with a position and no extent: x
    // from 0 to 10 and from 10 to 20 meet at x 10 with width 0. intersects() still says false,
    // because that result is empty.
    if (x0 > x1 || y0 > y1) {
        return null();
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool Rect::intersects(const Rect& other) const {
    return !intersection(other).isEmpty();
}

// Starting from null(), a loop can gather bounds without a special first case. An empty rectangle
// that is not null does stretch the union, so callers that don't want that must skip it.
Rect Rect::united(const Rect& other) const {
    if (isNull()) {
        return other.standardized();
    }
    if (other.isNull()) {
        return standardized();
    }
    const Rect a = standardized();
    const Rect b = other.standardized();
    const double x0 = std::min(a.minX(), b.minX());
    const double y0 = std::min(a.minY(), b.minY());
    const double x1 = std::max(a.maxX(), b.maxX());
    const double y1 = std::max(a.maxY(), b.maxY());
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::offsetBy(double dx, double dy) const {
    if (isNull()) {
        return *this;
    }
    Rect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}

// Negative amounts grow the rectangle. A width of 10 inset by 4 leaves 2, by 5 leaves an empty
// width of 0, and by 6 would be negative and gives null.
Rect Rect::insetBy(double dx, double dy) const {
    if (isNull()) {
        return *this;
    }
    Rect r = standardized();
    r.origin.x += dx;
    r.origin.y += dy;
    r.size.width -= 2 * dx;
    r.size.height -= 2 * dy;
    if (r.size.width < 0 || r.size.height < 0) {
        return null();
    }
    return r;
}

} // namespace skerra
