#pragma once
// The small steps that the narrow tests (RI_Collide) and the distance
// computations (RI_SweepDistance) share: walking a polygon's world vertices,
// projecting them on an edge's normal, and the separation of a circle from a
// polygon's edges. Each is written once so that every test computes exactly
// the same numbers (the world's determinism rests on it).
//
// All read the shapes' cached world data, which the callers keep current.

#include "rigid_impl/RI_Const.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"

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

// The separation of a circle (centre q, radius r) from an edge's line.
inline double circleSeparation(const shape::RI_Edge& e, double qx, double qy, double r) noexcept {
    return e.gnormx * qx + e.gnormy * qy - e.gprojection - r;
}

// The polygon's edge of greatest circle separation, the first of equal ones.
// The walk stops at the first edge whose separation exceeds `bound` and
// answers null with that separation in `sep`; otherwise `sep` is the edge's
// separation (null and -1e100 for a polygon without edges).
inline const shape::RI_Edge* deepestEdge(const shape::RI_Polygon& p, double qx, double qy, double r, double bound,
                                         double& sep) noexcept {
    const shape::RI_Edge* best = nullptr;
    double most = -RI_Const::LARGE;
    for (auto* node = p.edges->head; node; node = node->next) {
        const shape::RI_Edge& e = *node->elt;
        const double s = circleSeparation(e, qx, qy, r);
        if (s > bound) {
            sep = s;
            return nullptr;
        }
        if (s > most) {
            most = s;
            best = &e;
        }
    }
    sep = most;
    return best;
}

}  // namespace rigid_impl::geom::collide
