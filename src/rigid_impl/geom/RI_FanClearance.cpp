#include "rigid_impl/geom/RI_FanClearance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numeric>

#include "rigid_impl/geom/RI_ClearanceChecks.h"
#include "rigid_impl/geom/RI_Orient.h"

namespace rigid_impl::geom {

namespace {

using Point = RI_FanClearance::Point;
using HalfPlane = RI_FanClearance::HalfPlane;

// The ring's box, and a power of two that brings its extent to about 1:
// the program and the distances are worked out about the box's middle in
// those units, clear of overflow and underflow whatever the ring's scale.
struct Frame {
    double midx = 0;
    double midy = 0;
    double scale = 0;
    double halfx = 0;
    double halfy = 0;
    double extent = 0;
};

bool frameOf(const Point* points, std::size_t n, Frame& f) {
    double lowx = points[0].x;
    double highx = lowx;
    double lowy = points[0].y;
    double highy = lowy;
    for (std::size_t k = 0; k < n; ++k) {
        lowx = std::min(lowx, points[k].x);
        highx = std::max(highx, points[k].x);
        lowy = std::min(lowy, points[k].y);
        highy = std::max(highy, points[k].y);
    }
    f.extent = std::max(highx - lowx, highy - lowy);
    if (!std::isfinite(lowx) || !std::isfinite(highx) || !std::isfinite(lowy) || !std::isfinite(highy) ||
        !std::isfinite(f.extent) || !(f.extent > 0))
        return false;
    f.midx = lowx + (highx - lowx) / 2;
    f.midy = lowy + (highy - lowy) / 2;
    f.scale = std::ldexp(1.0, -std::ilogb(f.extent));
    f.halfx = (highx - f.midx) * f.scale;
    f.halfy = (highy - f.midy) * f.scale;
    return true;
}

// How far inside every edge's line the centre is sought, in the frame's
// units (at least; the edge's length is taken across x and y): far above
// the rounding of the program's sums, so that the centre is strictly
// inside each half-plane, exactly, as the ring's rounded points stand.
constexpr double kInset = 0x1p-40;

// The inner side of edge k of a ring winding `turn`, the left of the edge
// counter-clockwise and the right clockwise, drawn in by kInset.
HalfPlane innerSide(const Point* points, std::size_t n, std::size_t k, int turn, const Frame& f) {
    const Point& s = points[k];
    const Point& e = points[k + 1 == n ? 0 : k + 1];
    const double sx = (s.x - f.midx) * f.scale;
    const double sy = (s.y - f.midy) * f.scale;
    const double ex = (e.x - s.x) * f.scale;
    const double ey = (e.y - s.y) * f.scale;
    const double t = turn;
    return {t * ey, -t * ex, t * (ey * sx - ex * sy) - kInset * (std::fabs(ex) + std::fabs(ey))};
}

// A step through the ring's edges in a scattered order: by a stride of
// about 0.618 of the ring, prime to its length, so that the edges taken
// first lie spread all round it.
std::size_t strideFor(std::size_t n) {
    std::size_t stride = static_cast<std::size_t>(0.6180339887498949 * static_cast<double>(n)) | 1;
    while (std::gcd(stride, n) != 1) stride += 2;
    return stride % n;
}

// A direction of no special slope, so that the best point is one corner
// of the room and not a side of it.
constexpr double kWayX = 0.8017241379310345;
constexpr double kWayY = 0.5977011494252874;

// Whether point p lies farther than the square root of far2 from the ray
// from the origin through d.
inline bool ri_beyondRay(double px, double py, double dx, double dy, double far2) {
    const double along = px * dx + py * dy;
    if (along <= 0) return px * px + py * py > far2;
    const double across = px * dy - py * dx;
    return across * across > far2 * (dx * dx + dy * dy);
}

}  // namespace

bool RI_FanClearance::centre(const Point* points, std::size_t n, int turn, Point& at) {
    Frame f;
    if (n < 3 || !frameOf(points, n, f)) return false;
    // The half-planes in the order they are taken, kept as they are taken
    // for the passes over those taken before.
    const std::size_t stride = strideFor(n);
    planes_.resize(n);
    // The best point within the box (which holds every point inside the
    // ring) and every half-plane drawn in by kInset: a corner to start
    // with.
    double bestx = kWayX > 0 ? f.halfx : -f.halfx;
    double besty = kWayY > 0 ? f.halfy : -f.halfy;
    std::size_t work = 0;
    const std::size_t budget = 16 * n + 1024;
    std::size_t k = 0;
    for (std::size_t m = 0; m < n; ++m, k = k + stride >= n ? k + stride - n : k + stride) {
        const HalfPlane& h = planes_[m] = innerSide(points, n, k, turn, f);
        if (h.holds(bestx, besty)) continue;
        // The best point on h's line against the box and the half-planes
        // taken before: along the line from its point q nearest the middle,
        // p = q + t d.
        const double norm = h.ax * h.ax + h.ay * h.ay;
        if (!(norm > 0)) return false;
        const double qx = h.ax * h.b / norm;
        const double qy = h.ay * h.b / norm;
        const double dx = -h.ay;
        const double dy = h.ax;
        // Each half-plane bounds t from above or below as it faces along d
        // or back, or, parallel, leaves the line all in or all out. Without
        // branches: the ways are as often one as the other.
        constexpr double kInf = std::numeric_limits<double>::infinity();
        double low = -kInf;
        double high = kInf;
        bool shut = false;
        auto bound = [&](double ax, double ay, double b) {
            const double s = ax * dx + ay * dy;
            const double r = b - (ax * qx + ay * qy);
            const double at = r / (s != 0 ? s : 1);
            high = std::min(high, s > 0 ? at : kInf);
            low = std::max(low, s < 0 ? at : -kInf);
            shut = shut || (s == 0 && r < 0);
        };
        bound(1, 0, f.halfx);
        bound(-1, 0, f.halfx);
        bound(0, 1, f.halfy);
        bound(0, -1, f.halfy);
        work += m + 4;
        if (work > budget) return false;
        for (std::size_t before = 0; before < m; ++before) {
            const HalfPlane& g = planes_[before];
            bound(g.ax, g.ay, g.b);
        }
        if (shut || !(low <= high)) return false;
        const double t = kWayX * dx + kWayY * dy >= 0 ? high : low;
        bestx = qx + t * dx;
        besty = qy + t * dy;
    }
    at = {f.midx + bestx / f.scale, f.midy + besty / f.scale};
    return std::isfinite(at.x) && std::isfinite(at.y);
}

bool RI_FanClearance::clear(const Point* points, std::size_t n, double reach) {
    if (n < 4 || !(reach > 0) || !std::isfinite(reach)) return false;
    Frame f;
    if (!frameOf(points, n, f)) return false;
    // The margin against rounding (see the header) needs reach well above
    // the rounding of the ring's extent.
    if (reach < 0x1p-47 * f.extent) return false;
    // The way the ring winds, by its area.
    double area = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const Point& p = points[k];
        const Point& q = points[k + 1 == n ? 0 : k + 1];
        area += ((p.x - f.midx) * (q.y - f.midy) - (q.x - f.midx) * (p.y - f.midy)) * f.scale * f.scale;
    }
    const int turn = area > 0 ? 1 : (area < 0 ? -1 : 0);
    if (turn == 0) return false;
    Point c{};
    if (!centre(points, n, turn, c)) return false;
    // Every edge turns the ring's way about c, and the ring goes round once:
    // counter-clockwise, it crosses the level ray from c upwards (from at or
    // below c to above) exactly once; clockwise, downwards.
    // The points about c in the frame's units are kept for the distances.
    std::size_t crossings = 0;
    about_.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        const Point& p = points[k];
        const Point& q = points[k + 1 == n ? 0 : k + 1];
        if (ri_orientSign(c.x, c.y, p.x, p.y, q.x, q.y) != turn) return false;
        crossings += turn > 0 ? (p.y <= c.y && c.y < q.y) : (p.y > c.y && c.y >= q.y);
        about_[k] = {(p.x - c.x) * f.scale, (p.y - c.y) * f.scale};
    }
    if (crossings != 1) return false;
    // Each edge k clear of the edges beyond its neighbours: those past the
    // rays through the far ends of its neighbours, about c, if it keeps
    // clear of those rays; else the edge just past a ray is tested with k
    // itself, and the ray moved on past it, until it is clear or every
    // edge is tested. The distances are against 2 reach.
    const double far = 2 * reach * f.scale;
    const double far2 = far * far;
    auto wrap = [n](std::size_t k) { return k < n ? k : k - n; };
    std::size_t work = 0;
    const std::size_t budget = 8 * n + 1024;
    for (std::size_t k = 0; k < n; ++k) {
        const double ax = about_[k].x;
        const double ay = about_[k].y;
        const double bx = about_[wrap(k + 1)].x;
        const double by = about_[wrap(k + 1)].y;
        // Edge a to b farther than `far` from c, the rays' end.
        const double ex = bx - ax;
        const double ey = by - ay;
        const double length2 = ex * ex + ey * ey;
        const double t = -(ax * ex + ay * ey);
        if (t <= 0) {
            if (!(ax * ax + ay * ay > far2)) return false;
        } else if (t >= length2) {
            if (!(bx * bx + by * by > far2)) return false;
        } else {
            const double across = ax * by - ay * bx;
            if (!(across * across > far2 * length2)) return false;
        }
        auto rayClear = [&](std::size_t through) {
            const Point& d = about_[wrap(through)];
            return ri_beyondRay(ax, ay, d.x, d.y, far2) && ri_beyondRay(bx, by, d.x, d.y, far2);
        };
        if (rayClear(k + 2) && rayClear(k + n - 1)) continue;
        // Where the rays through the far ends of k's neighbours are clear of
        // it, for every k, each point is clear of its neighbours' far edges
        // and each edge longer than reach, by the same bounds: so where
        // either is not, those of the points about k are tested.
        for (std::size_t j = k + n - 2; j <= k + n + 1; ++j)
            if (!ri_clearAtCorner(points[j % n], points[(j + 1) % n], points[(j + 2) % n], reach)) return false;
        // The edges tested with k so far, ahead of it and behind it, of the
        // n - 3 beyond its neighbours.
        std::size_t ahead = 0;
        std::size_t behind = 0;
        while (ahead + behind < n - 3 && !rayClear(k + 2 + ahead)) {
            if (++work > budget ||
                !ri_edgesApart(points, n, static_cast<uint32_t>(k), static_cast<uint32_t>(wrap(k + 2 + ahead)), reach))
                return false;
            ++ahead;
        }
        while (ahead + behind < n - 3 && !rayClear(k + n - 1 - behind)) {
            if (++work > budget || !ri_edgesApart(points, n, static_cast<uint32_t>(k),
                                                  static_cast<uint32_t>(wrap(k + n - 2 - behind)), reach))
                return false;
            ++behind;
        }
    }
    return true;
}

}  // namespace rigid_impl::geom
