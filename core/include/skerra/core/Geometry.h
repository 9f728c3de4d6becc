// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>

namespace skerra {

// Screen geometry in points. The capture layer and the core use accessibility screen
// coordinates: origin at the top-left corner of the primary screen, y growing downwards.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle with the semantics text resolution relies on: negative sizes are normalised
// by every operation, the null rectangle (the result of intersecting disjoint rectangles)
// is the identity of union, and an empty rectangle contains no point.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double width, double height)
        : origin{x, y}
        , size{width, height} {}
    constexpr Rect(Point o, Size s)
        : origin(o)
        , size(s) {}

    static constexpr Rect null() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return Rect{inf, inf, 0, 0};
    }
    static constexpr Rect infinite() {
        constexpr double big = std::numeric_limits<double>::max();
        return Rect{-big / 2, -big / 2, big, big};
    }

    bool isNull() const;
    bool isInfinite() const;
    // Zero width or height, or null.
    bool isEmpty() const;

    // The same rectangle with a non-negative width and height.
    Rect standardized() const;
    double minX() const;
    double minY() const;
    double maxX() const;
    double maxY() const;
    double midX() const;
    double midY() const;
    double width() const;
    double height() const;

    // minX <= x < maxX and minY <= y < maxY; an empty rectangle contains nothing.
    bool contains(Point p) const;
    // The common part; the null rectangle when the two are disjoint. Rectangles that only
    // share an edge meet in an empty, non-null rectangle.
    Rect intersection(const Rect& other) const;
    // True only when the two share an area: a common edge does not count.
    bool intersects(const Rect& other) const;
    // The smallest rectangle holding both; the null rectangle is the identity, and an empty
    // but non-null rectangle still extends the union to its origin.
    Rect united(const Rect& other) const;
    Rect offsetBy(double dx, double dy) const;
    Rect insetBy(double dx, double dy) const;

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace skerra
