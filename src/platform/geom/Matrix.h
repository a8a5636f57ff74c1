#pragma once
// A 2-D affine transform value: (x, y) maps to (a x + c y + tx, b x + d y + ty).

#include <cmath>

#include "platform/geom/Point.h"

namespace platform::geom {

struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Matrix() = default;
    Matrix(double a, double b, double c, double d, double tx, double ty) : a(a), b(b), c(c), d(d), tx(tx), ty(ty) {}

    void identity() { *this = Matrix(); }
    // This transform followed by m.
    void concat(const Matrix& m) {
        Matrix r(a * m.a + b * m.c, a * m.b + b * m.d, c * m.a + d * m.c, c * m.b + d * m.d, tx * m.a + ty * m.c + m.tx,
                 tx * m.b + ty * m.d + m.ty);
        *this = r;
    }
    void translate(double dx, double dy) {
        tx += dx;
        ty += dy;
    }
    void scale(double sx, double sy) { concat(Matrix(sx, 0, 0, sy, 0, 0)); }
    void rotate(double radians) {
        double co = std::cos(radians), si = std::sin(radians);
        concat(Matrix(co, si, -si, co, 0, 0));
    }
    // Inverts in place; a singular matrix becomes the zero scale at (-tx, -ty)
    // rather than filling itself with infinities.
    void invert() {
        double det = a * d - b * c;
        if (det == 0 || !std::isfinite(det)) {
            a = b = c = d = 0;
            tx = -tx;
            ty = -ty;
            return;
        }
        Matrix r(d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det);
        *this = r;
    }
    Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    bool isFinite() const {
        return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
               std::isfinite(ty);
    }
};

}  // namespace platform::geom
