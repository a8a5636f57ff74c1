#pragma once
// The small steps that the narrow tests (RI_Collide) and the distance
// computations (RI_SweepDistance) share: walking a polygon's world vertices,
// projecting them on an edge's normal, and the separation of a circle from a
// polygon's edges. Each is written once so that every test computes exactly
// the same numbers (the world's determinism rests on it).
//
// All read the shapes' cached world data, which the callers keep current.

#include "../RI_Const.h"
#include "../shape/RI_Edge.h"
#include "../shape/RI_Polygon.h"
#include "../util/RI_Lanes.h"
#include "RI_Vec2.h"

namespace rigid_impl::geom::collide {

// The first world vertex of a polygon; the others follow through `next`.
inline const RI_Vec2* firstVertex(const shape::RI_Polygon& p) noexcept { return p.gverts->next.get(); }

inline double distanceSq(double ax, double ay, double bx, double by) noexcept {
    const double dx = ax - bx;
    const double dy = ay - by;
    return dx * dx + dy * dy;
}

// The coordinate of a point along an edge, the quantity of the edge's `tp0`
// and `tp1`.
inline double tau(const shape::RI_Edge& e, double x, double y) noexcept { return e.gnormx * y - e.gnormy * x; }

inline double project(const shape::RI_Edge& e, const RI_Vec2& v) noexcept { return e.gnormx * v.x + e.gnormy * v.y; }

// The least and the greatest projection of a polygon's world vertices on an
// edge's normal.
inline double minProjection(const shape::RI_Edge& e, const shape::RI_Polygon& p) noexcept {
    double m = RI_Const::LARGE;
    for (const RI_Vec2* v = firstVertex(p); v; v = v->next.get()) {
        const double d = project(e, *v);
        if (d < m) m = d;
    }
    return m;
}

inline double maxProjection(const shape::RI_Edge& e, const shape::RI_Polygon& p) noexcept {
    double m = -RI_Const::LARGE;
    for (const RI_Vec2* v = firstVertex(p); v; v = v->next.get()) {
        const double d = project(e, *v);
        if (d > m) m = d;
    }
    return m;
}

// Two doubles worked on together (util::RI_Lanes): each lane rounds exactly
// as the same operation on one double does.
using Lanes = util::RI_Lanes;

// The world vertices of a polygon of four (every box), two to a lane, for
// the scans that visit each of them once per edge of another polygon.
struct Quad {
    Lanes x01;
    Lanes x23;
    Lanes y01;
    Lanes y23;
    Lanes large;

    // False, leaving the quad unset, when the polygon has not four vertices.
    bool gather(const shape::RI_Polygon& p) noexcept {
        const RI_Vec2* a = firstVertex(p);
        const RI_Vec2* b = a ? a->next.get() : nullptr;
        const RI_Vec2* c = b ? b->next.get() : nullptr;
        const RI_Vec2* d = c ? c->next.get() : nullptr;
        if (!d || d->next) return false;
        x01 = Lanes{a->x, b->x};
        x23 = Lanes{c->x, d->x};
        y01 = Lanes{a->y, b->y};
        y23 = Lanes{c->y, d->y};
        large = Lanes{RI_Const::LARGE, RI_Const::LARGE};
        return true;
    }

    // The same from a polygon's listed vertices (`RI_Polygon::quadVerts`).
    void gather(const RI_Vec2* const (&v)[4]) noexcept {
        x01 = Lanes{v[0]->x, v[1]->x};
        x23 = Lanes{v[2]->x, v[3]->x};
        y01 = Lanes{v[0]->y, v[1]->y};
        y23 = Lanes{v[2]->y, v[3]->y};
        large = Lanes{RI_Const::LARGE, RI_Const::LARGE};
    }

    // The coordinates of vertex k (0 to 3) in ring order.
    double x(int k) const noexcept { return k < 2 ? x01[k] : x23[k - 2]; }
    double y(int k) const noexcept { return k < 2 ? y01[k] : y23[k - 2]; }

    // The least projection of the vertices on the normal (nx, ny): the same
    // number as minProjection, but for the sign of a zero, which its callers
    // cannot tell apart (each subtracts a projection and compares).
    double minProjection(double nx, double ny) const noexcept {
        const Lanes lx = {nx, nx};
        const Lanes ly = {ny, ny};
        const Lanes d01 = lx * x01 + ly * y01;
        const Lanes d23 = lx * x23 + ly * y23;
        Lanes m = util::lesserOf(d01, large);
        m = util::lesserOf(d23, m);
        return m[1] < m[0] ? m[1] : m[0];
    }
};

// The separation of a circle (centre q, radius r) from an edge's line.
inline double circleSeparation(const shape::RI_Edge& e, double qx, double qy, double r) noexcept {
    return e.gnormx * qx + e.gnormy * qy - e.gprojection - r;
}

// The polygon's edge of greatest circle separation, the first of equal ones.
// The walk stops at the first edge whose separation exceeds `bound` and
// answers null with that separation in `sep`; otherwise `sep` is the edge's
// separation (null and -1e100 for a polygon without edges).
inline shape::RI_Edge* deepestEdge(const shape::RI_Polygon& p, double qx, double qy, double r, double bound,
                                   double& sep) noexcept {
    shape::RI_Edge* best = nullptr;
    double most = -RI_Const::LARGE;
    for (auto* node = p.edges->head; node; node = node->next) {
        shape::RI_Edge* e = node->elt.get();
        const double s = circleSeparation(*e, qx, qy, r);
        if (s > bound) {
            sep = s;
            return nullptr;
        }
        if (s > most) {
            most = s;
            best = e;
        }
    }
    sep = most;
    return best;
}

// Clips the segment a-b (an incident edge) to the extent of a reference
// edge: each end is pulled back onto the reference edge's side lines when it
// lies past them by more than `eps` in the segment's parameter, both
// parameters taken on the unclipped segment. Answers the clipped ends.
// The segment's ends are given by their coordinates (ax, ay) and (bx, by).
inline void clipToEdge(const shape::RI_Edge& ref, double ax, double ay, double bx, double by, double eps, double& sx,
                       double& sy, double& ex, double& ey) noexcept {
    const double ta = tau(ref, ax, ay);
    const double tb = tau(ref, bx, by);
    const double k = 1 / (tb - ta);
    const double dx = bx - ax;
    const double dy = by - ay;
    sx = ax;
    sy = ay;
    const double f0 = (ref.tp1 - ta) * k;
    if (f0 > eps) {
        sx = ax + f0 * dx;
        sy = ay + f0 * dy;
    }
    ex = bx;
    ey = by;
    const double f1 = (ref.tp0 - tb) * k;
    if (f1 < -eps) {
        ex = bx + f1 * dx;
        ey = by + f1 * dy;
    }
}

inline void clipToEdge(const shape::RI_Edge& ref, const RI_Vec2& a, const RI_Vec2& b, double eps, double& sx,
                       double& sy, double& ex, double& ey) noexcept {
    clipToEdge(ref, a.x, a.y, b.x, b.y, eps, sx, sy, ex, ey);
}

}  // namespace rigid_impl::geom::collide
