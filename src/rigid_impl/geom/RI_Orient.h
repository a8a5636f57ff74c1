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

#include <cassert>
#include <cmath>

#include "core/Error.h"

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

// The most parts an expansion may have room for: the sizes below stay on
// the stack.
inline constexpr int kMaxExpansionParts = 2048;

// An exact value as a sum of doubles that do not overlap, smallest first,
// zeros left out, with room for N parts. The room of each result is worked
// out from the rooms of its operands (SumOf, ScaleOf, ProductOf: the most
// parts that sum, scale or product can have, whatever the values), so a
// predicate that declares its results so cannot run out of room; the
// operations assert it. An expansion of a fixed room that the types do not
// bound (Expansion, built step by step) is checked at every operation
// instead, and one that would run out of room raises core::Error, named
// (values near the largest doubles, whose parts turn infinite and no longer
// merge, are what makes one grow): never a write past its end.
template <int N>
struct ExpansionOf {
    static_assert(N >= 1 && N <= kMaxExpansionParts, "an expansion's room must fit on the stack");
    static constexpr int kCapacity = N;
    int n = 0;
    double t[N];
};

// The rooms that the results of a sum, a scale and a product need.
template <int A, int B>
using SumOf = ExpansionOf<A + B>;
template <int A>
using ScaleOf = ExpansionOf<2 * A>;
template <int A, int B>
using ProductOf = ExpansionOf<2 * A * B>;

// Room for an expansion built step by step, each step checked.
using Expansion = ExpansionOf<256>;

[[noreturn]] inline void expansionOverflow() {
    throw core::Error("rigid: the toolkit's exact arithmetic ran out of room (a value beyond the double range?)");
}

// Before writing at most `parts` parts into room H: proven by the types
// (Proven) or checked now.
template <int H, bool Proven>
inline void expRoom(int parts) {
    if constexpr (Proven)
        assert(parts <= H);
    else if (parts > H)
        expansionOverflow();
}

// a - b exactly.
template <int H>
inline void expDiff(double a, double b, ExpansionOf<H>& h) {
    static_assert(H >= 2, "a difference has two parts");
    double hi;
    double lo;
    twoSum(a, -b, hi, lo);
    h.n = 0;
    if (lo != 0) h.t[h.n++] = lo;
    if (hi != 0) h.t[h.n++] = hi;
}

// Shortens e to parts that do not even touch, the largest a close estimate.
template <int N>
inline void expCompress(ExpansionOf<N>& e) {
    if (e.n < 2) return;
    int bottom = e.n - 1;
    double q = e.t[bottom];
    double h[N];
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

// h = e + f with no look at h's room: for callers that saw to it. The
// parts are merged by magnitude and summed with exact sums; h must not be e
// or f.
template <int A, int B, int H>
inline void expSumParts(const ExpansionOf<A>& e, const ExpansionOf<B>& f, ExpansionOf<H>& h) {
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

// h = e + f; h must not be e or f.
template <int A, int B, int H>
inline void expSum(const ExpansionOf<A>& e, const ExpansionOf<B>& f, ExpansionOf<H>& h) {
    expRoom<H, (H >= A + B)>(e.n + f.n);
    expSumParts(e, f, h);
}

// h = e, part by part.
template <int A, int H>
inline void expCopy(const ExpansionOf<A>& e, ExpansionOf<H>& h) {
    expRoom<H, (H >= A)>(e.n);
    h.n = e.n;
    for (int i = 0; i < e.n; ++i) h.t[i] = e.t[i];
}

// h = e * b; h must not be e.
template <int A, int H>
inline void expScale(const ExpansionOf<A>& e, double b, ExpansionOf<H>& h) {
    expRoom<H, (H >= 2 * A)>(2 * e.n);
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

// h = e * f, the sum of e scaled by each part of f; h must be neither.
// After i parts the sum has at most 2 * e.n * i parts (each scale adds at
// most 2 * e.n, and compressing never lengthens).
template <int A, int B, int H>
inline void expProduct(const ExpansionOf<A>& e, const ExpansionOf<B>& f, ExpansionOf<H>& h) {
    constexpr bool kProven = H >= 2 * A * B;
    h.n = 0;
    ScaleOf<A> part;
    ExpansionOf<H> sum;
    for (int i = 0; i < f.n; ++i) {
        expScale(e, f.t[i], part);
        expRoom<H, kProven>(h.n + part.n);
        expSumParts(h, part, sum);
        expCopy(sum, h);
    }
}

template <int N>
inline void expNegate(ExpansionOf<N>& e) {
    for (int i = 0; i < e.n; ++i) e.t[i] = -e.t[i];
}

// The value's sign: that of its largest part.
template <int N>
inline int expSign(const ExpansionOf<N>& e) {
    return e.n == 0 ? 0 : (e.t[e.n - 1] > 0) - (e.t[e.n - 1] < 0);
}

template <int N>
inline double expEstimate(const ExpansionOf<N>& e) {
    double sum = 0;
    for (int i = 0; i < e.n; ++i) sum += e.t[i];
    return sum;
}

// (qx - px) * (ry - py) - (qy - py) * (rx - px), exactly.
template <int H>
inline void exactOrient(double px, double py, double qx, double qy, double rx, double ry, ExpansionOf<H>& h) {
    ExpansionOf<2> a, b, c, d;
    ProductOf<2, 2> left, right;
    static_assert(H >= 16, "the orientation has up to sixteen parts");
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
    SumOf<8, 8> h;
    exactOrient(px, py, qx, qy, rx, ry, h);
    return h.n == 0 ? 0 : h.t[h.n - 1];
}

// One term of the in-circle determinant expanded along its column of
// lifts: the lift of point i times the minor of the other two, with the
// points' differences from the fourth as two parts each.
inline void incircleTerm(const ExpansionOf<2> (&ex)[3], const ExpansionOf<2> (&ey)[3], int i, ProductOf<16, 16>& term) {
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    ProductOf<2, 2> xx, yy, m1, m2;
    SumOf<8, 8> lift, minor;
    expProduct(ex[i], ex[i], xx);
    expProduct(ey[i], ey[i], yy);
    expSum(xx, yy, lift);
    expProduct(ex[j], ey[k], m1);
    expProduct(ex[k], ey[j], m2);
    expNegate(m2);
    expSum(m1, m2, minor);
    expProduct(lift, minor, term);
}

// The in-circle determinant's exact sign, taken relative to d.
inline int exactIncircle(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
    ExpansionOf<2> ex[3], ey[3];
    expDiff(ax, dx, ex[0]);
    expDiff(ay, dy, ey[0]);
    expDiff(bx, dx, ex[1]);
    expDiff(by, dy, ey[1]);
    expDiff(cx, dx, ex[2]);
    expDiff(cy, dy, ey[2]);
    ProductOf<16, 16> terms[3];
    for (int i = 0; i < 3; ++i) incircleTerm(ex, ey, i, terms[i]);
    SumOf<512, 512> first;
    SumOf<1024, 512> total;
    expSum(terms[0], terms[1], first);
    expSum(first, terms[2], total);
    return expSign(total);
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
    return exactIncircle(ax, ay, bx, by, cx, cy, dx, dy);
}

}  // namespace rigid_impl::geom
