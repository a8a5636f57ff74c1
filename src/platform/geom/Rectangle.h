/*
 * Stores position and size and computes the right and bottom edges on demand, so moving x or y
 * moves the whole rectangle. The tests and combinations build on those edges, and isEmpty decides
 * what counts as having an area.
 */
#pragma once
// An axis-aligned rectangle value of the display list: top-left (x, y) and size.

#include <algorithm>

#include "platform/geom/Point.h"

namespace platform::geom {

struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Rectangle() = default;
    Rectangle(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}

    double get_left() const { return x; }
    double get_top() const { return y; }
    double get_right() const { return x + width; }
    double get_bottom() const { return y + height; }
    // Written with negations so that a NaN size counts as empty, just as zero and negative sizes
    // do.
    bool isEmpty() const { return !(width > 0) || !(height > 0); }
    // The right and bottom edges are outside, so a point on the border between two adjoining
    // rectangles belongs to one of them only.
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }
    void setTo(double nx, double ny, double w, double h) {
        x = nx;
        y = ny;
        width = w;
        height = h;
    }
    bool equals(const Rectangle& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }

    // The overlap of two rectangles; empty (all zero) when they do not overlap.
    Rectangle intersection(const Rectangle& r) const {
        double l = std::max(x, r.x), t = std::max(y, r.y);
        double rr = std::min(get_right(), r.get_right()), b = std::min(get_bottom(), r.get_bottom());
        // Rectangles that merely touch give rr == l or b == t and so no overlap. For (0, 0, 10,
        // 10) and (5, 5, 10, 10) the result is (5, 5, 5, 5).
        if (!(rr > l) || !(b > t)) return {};
        return {l, t, rr - l, b - t};
    }
    bool intersects(const Rectangle& r) const { return !intersection(r).isEmpty(); }
    Rectangle unionWith(const Rectangle& r) const {
        // An empty rectangle adds nothing, so its position does not stretch the result; if both
        // are empty, r is returned.
        if (isEmpty()) return r;
        if (r.isEmpty()) return *this;
        double l = std::min(x, r.x), t = std::min(y, r.y);
        return {l, t, std::max(get_right(), r.get_right()) - l, std::max(get_bottom(), r.get_bottom()) - t};
    }
};

}  // namespace platform::geom
