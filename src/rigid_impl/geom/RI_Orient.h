#pragma once
// The exact predicates of the polygon toolkit: which side of a line a point
// lies on (ri_orient) and whether a point lies inside the circle through
// three others (ri_incircle).
//
// Every decision of the toolkit about a side, a crossing or a circle is
// taken by one of these, never by a plain floating-point product: a plain
// product rounds, so for a point within rounding of a line (or a circle) its
// sign depends on the order the terms are taken in, and two tests of one
// configuration from different ends disagree (one says "on the edge", the
// other "beside it"); at coordinates far from the origin (1e7 and up) the
// rounding of x * x + y * y alone swamps what a circle test measures. Each
// predicate first takes the plain product and its error bound (the rounding
// of every difference, product and sum in it); where the product is clearly
// away from zero, that is the answer (almost always). Otherwise it works the
// value out exactly as a sum of non-overlapping doubles (an expansion), whose
// largest part has the sign of the exact value. The signs are exact for
// finite coordinates whose products of up to four differences neither
// overflow nor underflow (|coordinate| within about 1e-70 .. 1e70).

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

// An exact value as a sum of doubles that do not overlap, smallest first,
// zeros left out. The capacity covers the predicates below: every sum is
// compressed, which keeps it to a few parts per 53 bits of the value's span.
struct Expansion {
    static constexpr int kCapacity = 256;
    int n = 0;
    double t[kCapacity];
};

// a - b exactly.
inline void expDiff(double a, double b, Expansion& h) {
    double hi;
    double lo;
    twoSum(a, -b, hi, lo);
    h.n = 0;
    if (lo != 0) h.t[h.n++] = lo;
    if (hi != 0) h.t[h.n++] = hi;
}

// Shortens e to parts that do not even touch, the largest a close estimate.
inline void expCompress(Expansion& e) {
    if (e.n < 2) return;
    int bottom = e.n - 1;
    double q = e.t[bottom];
    double h[Expansion::kCapacity];
    for (int i = e.n - 2; i >= 0; --i) {
        const double sum = q + e.t[i];
        const double lo = e.t[i] - (sum - q);
        if (lo != 0) {
            h[bottom--] = sum;
            q = lo;
        } else {
            q = sum;
        }
    }
    int top = 0;
    for (int i = bottom + 1; i < e.n; ++i) {
        const double sum = h[i] + q;
        const double lo = q - (sum - h[i]);
        if (lo != 0) e.t[top++] = lo;
        q = sum;
    }
    e.t[top++] = q;
    e.n = top;
}

// h = e + f. The parts are merged by magnitude and summed with exact sums;
// h must not be e or f.
inline void expSum(const Expansion& e, const Expansion& f, Expansion& h) {
    h.n = 0;
    if (e.n + f.n == 0) return;
    int i = 0;
    int j = 0;
    auto smaller = [&]() {
        if (j >= f.n || (i < e.n && std::fabs(e.t[i]) <= std::fabs(f.t[j]))) return e.t[i++];
        return f.t[j++];
    };
    double q = smaller();
    while (i < e.n || j < f.n) {
        double sum;
        double lo;
        twoSum(q, smaller(), sum, lo);
        if (lo != 0) h.t[h.n++] = lo;
        q = sum;
    }
    if (q != 0 || h.n == 0) h.t[h.n++] = q;
    expCompress(h);
}

// h = e * b; h must not be e.
inline void expScale(const Expansion& e, double b, Expansion& h) {
    h.n = 0;
    if (e.n == 0) return;
    double q;
    double lo;
    twoProduct(e.t[0], b, q, lo);
    if (lo != 0) h.t[h.n++] = lo;
    for (int i = 1; i < e.n; ++i) {
        double p1;
        double p0;
        twoProduct(e.t[i], b, p1, p0);
        double sum;
        twoSum(q, p0, sum, lo);
        if (lo != 0) h.t[h.n++] = lo;
        q = p1 + sum;
        lo = sum - (q - p1);
        if (lo != 0) h.t[h.n++] = lo;
    }
    if (q != 0 || h.n == 0) h.t[h.n++] = q;
}

// h = e * f; h must be neither.
inline void expProduct(const Expansion& e, const Expansion& f, Expansion& h) {
    h.n = 0;
    Expansion part;
    Expansion sum;
    for (int i = 0; i < f.n; ++i) {
        expScale(e, f.t[i], part);
        expSum(h, part, sum);
        h = sum;
    }
}

inline void expNegate(Expansion& e) {
    for (int i = 0; i < e.n; ++i) e.t[i] = -e.t[i];
}

// The value's sign: that of its largest part.
inline int expSign(const Expansion& e) { return e.n == 0 ? 0 : (e.t[e.n - 1] > 0) - (e.t[e.n - 1] < 0); }

inline double expEstimate(const Expansion& e) {
    double sum = 0;
    for (int i = 0; i < e.n; ++i) sum += e.t[i];
    return sum;
}

// (qx - px) * (ry - py) - (qy - py) * (rx - px), exactly.
inline void exactOrient(double px, double py, double qx, double qy, double rx, double ry, Expansion& h) {
    Expansion a, b, c, d, left, right;
    expDiff(qx, px, a);
    expDiff(ry, py, b);
    expDiff(qy, py, c);
    expDiff(rx, px, d);
    expProduct(a, b, left);
    expProduct(c, d, right);
    expNegate(right);
    expSum(left, right, h);
}

// The orientation worked out in full: the exact value's sign, with about
// its magnitude.
inline double exactOrient(double px, double py, double qx, double qy, double rx, double ry) {
    Expansion h;
    exactOrient(px, py, qx, qy, rx, ry, h);
    return h.n == 0 ? 0 : h.t[h.n - 1];
}

constexpr double kUnit = 0x1p-53;

}  // namespace orient_detail

// Twice the signed area of the triangle p, q, r: positive when r lies to
// the left of the line from p to q (counter-clockwise, y up), negative to
// its right, zero exactly when the three points lie on one line. The sign
// is exact; the magnitude is the plain product's, or close to the exact
// value where that one is in doubt.
inline double ri_orient(double px, double py, double qx, double qy, double rx, double ry) {
    const double left = (qx - px) * (ry - py);
    const double right = (qy - py) * (rx - px);
    const double det = left - right;
    constexpr double kBound = (3.0 + 16.0 * orient_detail::kUnit) * orient_detail::kUnit;
    if (std::fabs(det) > kBound * (std::fabs(left) + std::fabs(right)) || !std::isfinite(det)) return det;
    return orient_detail::exactOrient(px, py, qx, qy, rx, ry);
}

// ri_orient with a magnitude to build points from: within a few units in
// the last place of the exact value, where ri_orient's may be off by as
// much as the value itself (a side taken against a line fixed from far
// away, whose products cancel to a few of their digits). The plain value
// serves where the products cancel by less than half of their size;
// otherwise the exact one is worked out.
inline double ri_orientValue(double px, double py, double qx, double qy, double rx, double ry) {
    const double left = (qx - px) * (ry - py);
    const double right = (qy - py) * (rx - px);
    const double det = left - right;
    if (std::fabs(det) > 0.5 * (std::fabs(left) + std::fabs(right)) || !std::isfinite(det)) return det;
    return orient_detail::exactOrient(px, py, qx, qy, rx, ry);
}

// The sign of ri_orient: -1, 0 or 1.
inline int ri_orientSign(double px, double py, double qx, double qy, double rx, double ry) {
    const double o = ri_orient(px, py, qx, qy, rx, ry);
    return (o > 0) - (o < 0);
}

// Where d lies against the circle through a, b and c, taken counter-
// clockwise: 1 strictly inside, -1 strictly outside, 0 on it (for a, b, c
// clockwise the signs swap; for a, b, c on one line the sign is d's side).
// Exact, whatever the distance of the points from the origin: the test is
// taken relative to d.
inline int ri_incircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    using namespace orient_detail;
    const double adx = ax - dx, ady = ay - dy;
    const double bdx = bx - dx, bdy = by - dy;
    const double cdx = cx - dx, cdy = cy - dy;
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
    constexpr double kBound = (10.0 + 96.0 * kUnit) * kUnit;
    if (!std::isfinite(det)) return (det > 0) - (det < 0);
    if (std::fabs(det) > kBound * permanent) return (det > 0) - (det < 0);
    // Exactly: the differences as two parts each, then the determinant
    // expanded along its column of lifts.
    Expansion ex[3], ey[3];
    expDiff(ax, dx, ex[0]);
    expDiff(ay, dy, ey[0]);
    expDiff(bx, dx, ex[1]);
    expDiff(by, dy, ey[1]);
    expDiff(cx, dx, ex[2]);
    expDiff(cy, dy, ey[2]);
    Expansion total;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const int k = (i + 2) % 3;
        Expansion xx, yy, lift, m1, m2, minor, term, sum;
        expProduct(ex[i], ex[i], xx);
        expProduct(ey[i], ey[i], yy);
        expSum(xx, yy, lift);
        expProduct(ex[j], ey[k], m1);
        expProduct(ex[k], ey[j], m2);
        expNegate(m2);
        expSum(m1, m2, minor);
        expProduct(lift, minor, term);
        expSum(total, term, sum);
        total = sum;
    }
    return expSign(total);
}

}  // namespace rigid_impl::geom
