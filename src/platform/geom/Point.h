/*
 * A plain pair of coordinates: add and subtract return new points, while setTo changes the point
 * in place.
 */
#pragma once
// A 2-D point value of the display list.

#include <cmath>

namespace platform::geom {

struct Point {
    double x = 0;
    double y = 0;

    Point() = default;
    Point(double x, double y) : x(x), y(y) {}

    double get_length() const { return std::sqrt(x * x + y * y); }
    Point add(const Point& p) const { return {x + p.x, y + p.y}; }
    Point subtract(const Point& p) const { return {x - p.x, y - p.y}; }
    void setTo(double nx, double ny) {
        x = nx;
        y = ny;
    }
    // Compares exactly, without tolerance; a NaN coordinate makes a point unequal even to itself.
    bool equals(const Point& p) const { return x == p.x && y == p.y; }
    // hypot avoids overflow in the intermediate squares.
    static double distance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y); }
};

}  // namespace platform::geom
