#pragma once
// The side of a line that a point lies on, with an exact sign.
//
// The plain cross product (q - p) x (r - p) rounds: for a point within
// rounding of a line its sign depends on which end of the edge it is
// measured from, so two tests of one point against one edge, taken from
// different ends or directions, can disagree (one says "on the edge", the
// other "beside it"). Tests that must agree with each other (the
// simplicity test and the decomposition whose pieces it checks) use this
// one: the plain product where its rounding cannot change the sign (almost
// always), else the exact sum of the products' parts.

#include <cmath>

namespace rigid_impl::geom {

namespace orient_detail {

// a + b as hi + lo exactly.
inline void twoSum(double a, double b, double& hi, double& lo) {
    hi = a + b;
    const double bv = hi - a;
    const double av = hi - bv;
    lo = (a - av) + (b - bv);
}

// a * b as hi + lo exactly (barring underflow).
inline void twoProduct(double a, double b, double& hi, double& lo) {
    hi = a * b;
    lo = std::fma(a, b, -hi);
}

// The cross product of the differences, summed exactly: each difference
// is split into two parts, the eight products of parts into sixteen terms,
// and the terms are added into a sum of parts that do not overlap, smallest
// first; the float sum of those parts has the exact sum's sign.
inline double exactOrient(double px, double py, double qx, double qy, double rx, double ry) {
    double a[2], b[2], c[2], d[2];
    twoSum(qx, -px, a[1], a[0]);
    twoSum(ry, -py, b[1], b[0]);
    twoSum(qy, -py, c[1], c[0]);
    twoSum(rx, -px, d[1], d[0]);
    double parts[16];
    int count = 0;
    auto add = [&parts, &count](double term) {
        // Adds term to the parts (kept without zeros).
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            double hi;
            double lo;
            twoSum(term, parts[i], hi, lo);
            term = hi;
            if (lo != 0) parts[kept++] = lo;
        }
        if (term != 0) parts[kept++] = term;
        count = kept;
    };
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j) {
            double hi;
            double lo;
            twoProduct(a[i], b[j], hi, lo);
            add(hi);
            add(lo);
            twoProduct(c[i], d[j], hi, lo);
            add(-hi);
            add(-lo);
        }
    }
    if (count == 0) return 0;
    double sum = 0;
    for (int i = 0; i < count; ++i) sum += parts[i];
    // The largest part alone carries the sign, should the sum round astray.
    const double largest = parts[count - 1];
    return (sum > 0) == (largest > 0) && sum != 0 ? sum : largest;
}

}  // namespace orient_detail

// Twice the signed area of the triangle p, q, r: positive when r lies to
// the left of the line from p to q (counter-clockwise, y up), negative to
// its right, zero exactly when the three points lie on one line. The sign
// is exact for finite coordinates whose products neither overflow nor
// underflow; the magnitude is the plain product's, or close to the exact
// value where that one is in doubt.
inline double ri_orient(double px, double py, double qx, double qy, double rx, double ry) {
    const double left = (qx - px) * (ry - py);
    const double right = (qy - py) * (rx - px);
    const double det = left - right;
    // The plain product's rounding error is below this bound (three
    // roundings of the differences and products, and one of the sum).
    constexpr double kBound = (3.0 + 16.0 * 0x1p-53) * 0x1p-53;
    if (std::fabs(det) > kBound * (std::fabs(left) + std::fabs(right)) || !std::isfinite(det)) return det;
    return orient_detail::exactOrient(px, py, qx, qy, rx, ry);
}

// The sign of ri_orient: -1, 0 or 1.
inline int ri_orientSign(double px, double py, double qx, double qy, double rx, double ry) {
    const double o = ri_orient(px, py, qx, qy, rx, ry);
    return (o > 0) - (o < 0);
}

}  // namespace rigid_impl::geom
