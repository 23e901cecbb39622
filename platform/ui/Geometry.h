/*
 * Value types for points, sizes, insets, rectangles and a 2D affine transform. A Rect may have a
 * negative size: its min and max edges come from whichever end is smaller, while isEmpty treats
 * such a rect as empty.
 */
#pragma once

#include <cmath>

namespace ui {

// Points (not pixels) throughout; the screen's scale turns them into pixels.
struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    // A rect at x 10 with width -4 spans 6 to 10, so minX is 6 and maxX is 10.
    double minX() const { return std::fmin(origin.x, origin.x + size.width); }
    double minY() const { return std::fmin(origin.y, origin.y + size.height); }
    double maxX() const { return std::fmax(origin.x, origin.x + size.width); }
    double maxY() const { return std::fmax(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open: min edges are inside and max edges are not, so adjoining rects share no point.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    bool intersects(const Rect& o) const {
        // Rects that only touch at an edge, or either of which is empty, do not intersect.
        return !isEmpty() && !o.isEmpty() && minX() < o.maxX() && o.minX() < maxX() && minY() < o.maxY() &&
               o.minY() < maxY();
    }
    Rect insetBy(const EdgeInsets& i) const {
        // Insets larger than the rect give a negative size; nothing is clamped.
        return {origin.x + i.left, origin.y + i.top, size.width - i.left - i.right, size.height - i.top - i.bottom};
    }
    Rect insetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy}; }
    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }

    bool operator==(const Rect&) const = default;
};

// The affine transform of a view about its centre: [a b 0; c d 0; tx ty 1].
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static AffineTransform rotation(double radians) {
        // Points are row vectors, x' = a x + c y + tx and y' = b x + d y + ty, so a rotation by
        // π/2 sends (1, 0) to (0, 1).
        return {std::cos(radians), std::sin(radians), -std::sin(radians), std::cos(radians), 0, 0};
    }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    // Exact comparison: a rotation by 2π is not identity, since its sine is not exactly 0.
    bool isIdentity() const { return *this == AffineTransform{}; }
    // This transform followed by `o`.
    AffineTransform concat(const AffineTransform& o) const {
        // translation(5, 0).concat(scale(2, 2)) gives a = d = 2 and tx = 10, sending (1, 0) to
        // (12, 0): translate first, then scale.
        return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
                tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    bool operator==(const AffineTransform&) const = default;
};

}  // namespace ui
