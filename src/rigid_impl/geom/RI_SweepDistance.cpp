#include "rigid_impl/geom/RI_SweepDistance.h"

#include <algorithm>
#include <cmath>

#include "rigid/Config.h"
#include "rigid_impl/geom/RI_CollideGeometry.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_Math.h"

namespace rigid_impl::geom {

using shape::RI_Edge;
using shape::RI_Polygon;
using shape::RI_Shape;
using namespace collide;

namespace {

void set(RI_Vec2* v, double x, double y) {
    v->x = x;
    v->y = y;
}

// (dx, dy) / length, or the fixed axis (1, 0) for coinciding points.
void direction(double dx, double dy, double length, double& nx, double& ny) {
    nx = 1;
    ny = 0;
    if (length != 0) {
        nx = dx / length;
        ny = dy / length;
    }
}

double circleCircle(const RI_Shape& s1, const RI_Shape& s2, RI_Vec2* w1, RI_Vec2* w2, RI_Vec2* axis, double bound) {
    const double r1 = s1.circle->radius;
    const double r2 = s2.circle->radius;
    const double dx = s2.worldCOMx - s1.worldCOMx;
    const double dy = s2.worldCOMy - s1.worldCOMy;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double result = length - (r1 + r2);
    if (result < bound) {
        double nx, ny;
        direction(dx, dy, length, nx, ny);
        set(w1, s1.worldCOMx + r1 * nx, s1.worldCOMy + r1 * ny);
        set(w2, s2.worldCOMx - r2 * nx, s2.worldCOMy - r2 * ny);
        set(axis, nx, ny);
    }
    return result;
}

// The polygon first: wp is its witness, wc the circle's, and the axis points
// from the polygon towards the circle.
double polygonCircle(const RI_Polygon& p, const RI_Shape& c, RI_Vec2* wp, RI_Vec2* wc, RI_Vec2* axis, double bound) {
    const double ox = c.worldCOMx;
    const double oy = c.worldCOMy;
    const double r = c.circle->radius;
    double result;
    const RI_Edge* edge = deepestEdge(p, ox, oy, r, bound, result);
    if (!edge || result >= bound) return result;

    const double to = tau(*edge, ox, oy);
    const RI_Vec2* vertex = nullptr;
    if (to <= tau(*edge, edge->gp0->x, edge->gp0->y)) {
        vertex = edge->gp0.get();
    } else if (to >= tau(*edge, edge->gp1->x, edge->gp1->y)) {
        vertex = edge->gp1.get();
    }
    if (!vertex) {
        // The centre faces the edge: the polygon's witness is the centre's
        // projection on the edge's line.
        const double cx = ox - r * edge->gnormx;
        const double cy = oy - r * edge->gnormy;
        set(wc, cx, cy);
        set(wp, cx - result * edge->gnormx, cy - result * edge->gnormy);
        set(axis, edge->gnormx, edge->gnormy);
        return result;
    }
    const double dx = ox - vertex->x;
    const double dy = oy - vertex->y;
    const double length = std::sqrt(dx * dx + dy * dy);
    result = length - r;
    if (result < bound) {
        double gx, gy;
        direction(dx, dy, length, gx, gy);
        set(wp, vertex->x + 0 * gx, vertex->y + 0 * gy);
        set(wc, ox - r * gx, oy - r * gy);
        set(axis, gx, gy);
    }
    return result;
}

// The point of segment a-b closest to p.
void closestOnSegment(const RI_Vec2& a, const RI_Vec2& b, const RI_Vec2& p, double& x, double& y) {
    const double ex = b.x - a.x;
    const double ey = b.y - a.y;
    const double t = util::RI_Math::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / (ex * ex + ey * ey), 0, 1);
    x = a.x + t * ex;
    y = a.y + t * ey;
}

// The greatest separation of one polygon's vertices from the other's edge
// lines, taken only when it beats `best`. False when some separation passes
// the bound.
bool bestSeparatingEdge(const RI_Polygon& edges, const RI_Polygon& vertices, double bound, double& best,
                        const RI_Edge*& kept) {
    for (auto* node = edges.edges->head; node; node = node->next) {
        const RI_Edge& e = *node->elt;
        const double s = minProjection(e, vertices) - e.gprojection;
        if (s > bound) return false;
        if (s > best) {
            best = s;
            kept = &e;
        }
    }
    return true;
}

double polygonPolygon(const RI_Polygon& a, const RI_Polygon& b, RI_Vec2* w1, RI_Vec2* w2, RI_Vec2* axis, double bound) {
    double best = -RI_Const::LARGE;
    const RI_Edge* ref = nullptr;
    if (!bestSeparatingEdge(a, b, bound, best, ref) || best >= bound) return bound;
    const RI_Edge* fromA = ref;
    if (!bestSeparatingEdge(b, a, bound, best, ref) || best >= bound) return bound;
    if (!ref) return bound;
    const bool refIsA = ref == fromA;

    // The reference side's witness goes to the reference shape's slot.
    const RI_Polygon& incident = refIsA ? b : a;
    RI_Vec2* refWitness = refIsA ? w1 : w2;
    RI_Vec2* incWitness = refIsA ? w2 : w1;
    const double nx = ref->gnormx;
    const double ny = ref->gnormy;
    const RI_Edge* inc = nullptr;
    double facing = RI_Const::LARGE;
    for (auto* node = incident.edges->head; node; node = node->next) {
        const RI_Edge& e = *node->elt;
        const double d = nx * e.gnormx + ny * e.gnormy;
        if (d < facing) {
            facing = d;
            inc = &e;
        }
    }
    // Normals that are not numbers (a ring whose coordinates overflow when
    // squared) face no edge: no distance closer than the bound is known.
    if (!inc) return bound;
    if (refIsA) {
        set(axis, nx, ny);
    } else {
        set(axis, -nx, -ny);
    }

    const RI_Vec2& p0 = *ref->gp0;
    const RI_Vec2& p1 = *ref->gp1;
    const RI_Vec2& q0 = *inc->gp0;
    const RI_Vec2& q1 = *inc->gp1;
    if (best >= 0) {
        // Apart or touching: the closest points of the two edges.
        double xx, xy, ux, uy, vx, vy, wx, wy;
        closestOnSegment(p0, p1, q0, xx, xy);
        closestOnSegment(p0, p1, q1, ux, uy);
        closestOnSegment(q0, q1, p0, vx, vy);
        closestOnSegment(q0, q1, p1, wx, wy);
        const double dX = distanceSq(xx, xy, q0.x, q0.y);
        const double dU = distanceSq(ux, uy, q1.x, q1.y);
        const double dV = distanceSq(vx, vy, p0.x, p0.y);
        const double dW = distanceSq(wx, wy, p1.x, p1.y);
        double squared;
        if (std::min(dV, dW) <= std::min(dX, dU)) {
            // A reference end point is closest to the incident edge.
            const bool v = dV < dW;
            const RI_Vec2& end = v ? p0 : p1;
            set(incWitness, v ? vx : wx, v ? vy : wy);
            set(refWitness, end.x, end.y);
            squared = std::min(dV, dW);
        } else {
            const bool x = dX < dU;
            const RI_Vec2& end = x ? q0 : q1;
            set(refWitness, x ? xx : ux, x ? xy : uy);
            set(incWitness, end.x, end.y);
            squared = std::min(dX, dU);
        }
        const double result = std::sqrt(squared);
        if (result != 0) set(axis, (w2->x - w1->x) / result, (w2->y - w1->y) / result);
        return result;
    }

    // Overlapping: the incident edge clipped to the reference edge's extent,
    // its deeper end the witness.
    double sx, sy, endx, endy;
    clipToEdge(*ref, q0, q1, rigid::Config::epsilon, sx, sy, endx, endy);
    const double sStart = nx * sx + ny * sy - ref->gprojection;
    const double sEnd = nx * endx + ny * endy - ref->gprojection;
    if (sEnd <= sStart) {
        set(incWitness, endx, endy);
        set(refWitness, endx - sEnd * nx, endy - sEnd * ny);
        return sEnd;
    }
    set(incWitness, sx, sy);
    set(refWitness, sx - sStart * nx, sy - sStart * ny);
    return sStart;
}

}  // namespace

double RI_SweepDistance::distance(RI_Shape* s1, RI_Shape* s2, RI_Vec2* w1, RI_Vec2* w2, RI_Vec2* axis, double bound) {
    const bool circle1 = s1->type == util::RI_Flags::id_ShapeType_CIRCLE;
    const bool circle2 = s2->type == util::RI_Flags::id_ShapeType_CIRCLE;
    if (circle1 && circle2) return circleCircle(*s1, *s2, w1, w2, axis, bound);
    if (circle2) return polygonCircle(*s1->polygon, *s2, w1, w2, axis, bound);
    if (circle1) {
        // Worked with the polygon first; the axis is turned back towards s2
        // whether or not this call wrote it.
        const double result = polygonCircle(*s2->polygon, *s1, w2, w1, axis, bound);
        axis->x = -axis->x;
        axis->y = -axis->y;
        return result;
    }
    return polygonPolygon(*s1->polygon, *s2->polygon, w1, w2, axis, bound);
}

double RI_SweepDistance::distanceBody(phys::RI_Body* b1, phys::RI_Body* b2, RI_Vec2* w1, RI_Vec2* w2) {
    core::Ref<RI_Vec2> t1 = RI_Vec2::get(0, 0);
    core::Ref<RI_Vec2> t2 = RI_Vec2::get(0, 0);
    core::Ref<RI_Vec2> axis = RI_Vec2::get(0, 0);
    // Each pair searches only below the best so far, so later pairs stop
    // early; the first pair to reach a minimum keeps it.
    double best = RI_Const::LARGE;
    for (auto* a = b1->shapes->head; a; a = a->next) {
        for (auto* b = b2->shapes->head; b; b = b->next) {
            const double d = distance(a->elt.get(), b->elt.get(), t1.get(), t2.get(), axis.get(), best);
            if (d < best) {
                set(w1, t1->x, t1->y);
                set(w2, t2->x, t2->y);
                best = d;
            }
        }
    }
    RI_Vec2::giveBack(t1);
    RI_Vec2::giveBack(t2);
    RI_Vec2::giveBack(axis);
    return best;
}

}  // namespace rigid_impl::geom
