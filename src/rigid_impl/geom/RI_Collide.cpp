/*
 * Answers containment and overlap queries with early exits and writes nothing. A polygon is
 * treated as the set of points no edge's half-plane excludes, so the first edge that fails settles
 * the answer. Circles are compared by squared distance, which avoids a square root. The point
 * overloads and the body query all end in the coordinate versions.
 */
#include "rigid_impl/geom/RI_Collide.h"

#include "rigid_impl/RI_Const.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_CollideGeometry.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid_impl::geom {

using shape::RI_Circle;
using shape::RI_Edge;
using shape::RI_Polygon;
using shape::RI_Shape;
using namespace collide;

bool RI_Collide::circleContains(const RI_Circle* c, double x, double y) {
    const double dx = x - c->worldCOMx;
    const double dy = y - c->worldCOMy;
    // The strict comparison leaves the rim out: with radius 5 and offset (3, 4), 25 > 25 fails. A
    // circle of radius 0 therefore contains not even its centre.
    return c->radius * c->radius > dx * dx + dy * dy;
}

bool RI_Collide::polyContains(const RI_Polygon* s, double x, double y) {
    for (auto* node = s->edges->head; node; node = node->next) {
        const RI_Edge& e = *node->elt;
        if (e.gprojection < e.gnormx * x + e.gnormy * y) return false;
    }
    return true;
}

bool RI_Collide::shapeContains(const RI_Shape* s, double x, double y) {
    if (s->type == util::RI_Flags::id_ShapeType_CIRCLE) return circleContains(s->circle, x, y);
    return polyContains(s->polygon, x, y);
}

bool RI_Collide::circleContains(const RI_Circle* c, const RI_Vec2* p) { return circleContains(c, p->x, p->y); }

bool RI_Collide::polyContains(const RI_Polygon* s, const RI_Vec2* p) { return polyContains(s, p->x, p->y); }

bool RI_Collide::shapeContains(const RI_Shape* s, const RI_Vec2* p) { return shapeContains(s, p->x, p->y); }

bool RI_Collide::bodyContains(const phys::RI_Body* b, const RI_Vec2* p) {
    // The first shape that holds the point ends the search; a body without shapes contains
    // nothing.
    for (auto* node = b->shapes->head; node; node = node->next) {
        if (shapeContains(node->elt.get(), p->x, p->y)) return true;
    }
    return false;
}

bool RI_Collide::containTest(const RI_Shape* s1, const RI_Shape* s2) {
    // The boxes first; each bound is tested so that a NaN fails it.
    const RI_AABB& a = *s1->aabb;
    const RI_AABB& b = *s2->aabb;
    if (!(b.minx >= a.minx)) return false;
    if (!(b.miny >= a.miny)) return false;
    if (!(a.maxx >= b.maxx)) return false;
    if (!(a.maxy >= b.maxy)) return false;

    const bool circle1 = s1->type == util::RI_Flags::id_ShapeType_CIRCLE;
    const bool circle2 = s2->type == util::RI_Flags::id_ShapeType_CIRCLE;
    if (circle1 && circle2) {
        const double dr = s1->circle->radius - s2->circle->radius;
        // Squaring drops the sign of dr, so this relies on the box test above having turned away a
        // larger second circle. Radii 5 and 2 with centres 3 apart give 9 >= 9: contained,
        // touching from inside.
        return dr * dr >= distanceSq(s2->worldCOMx, s2->worldCOMy, s1->worldCOMx, s1->worldCOMy);
    }
    if (circle1) {
        const double r = s1->circle->radius;
        // A circle is convex, so holding every vertex means holding the whole polygon.
        for (const RI_Vec2* v = firstVertex(*s2->polygon); v; v = v->next.get()) {
            if (!(r * r >= distanceSq(v->x, v->y, s1->worldCOMx, s1->worldCOMy))) return false;
        }
        return true;
    }
    if (circle2) {
        const double r = s2->circle->radius;
        for (auto* node = s1->polygon->edges->head; node; node = node->next) {
            const RI_Edge& e = *node->elt;
            // The circle reaches farthest along the normal at its centre's projection plus r. An
            // edge at 10 with a centre at 7 and r = 3 still passes.
            if (e.gprojection < e.gnormx * s2->worldCOMx + e.gnormy * s2->worldCOMy + r) return false;
        }
        return true;
    }
    for (auto* node = s1->polygon->edges->head; node; node = node->next) {
        const RI_Edge& e = *node->elt;
        if (e.gprojection < maxProjection(e, *s2->polygon)) return false;
    }
    return true;
}

bool RI_Collide::testCollide(const RI_Shape* s1, const RI_Shape* s2) {
    // Both circle pointers are read here without a look at s1's type, so a polygon must not come
    // first with a circle second.
    if (s2->type != util::RI_Flags::id_ShapeType_POLYGON) {
        const double r = s1->circle->radius + s2->circle->radius;
        return r * r >= distanceSq(s2->worldCOMx, s2->worldCOMy, s1->worldCOMx, s1->worldCOMy);
    }
    const RI_Polygon& p2 = *s2->polygon;
    if (s1->type == util::RI_Flags::id_ShapeType_CIRCLE) {
        const double qx = s1->worldCOMx;
        const double qy = s1->worldCOMy;
        const double r = s1->circle->radius;
        // Any edge with a positive separation parts the two.
        double sep;
        const RI_Edge* best = deepestEdge(p2, qx, qy, r, 0, sep);
        if (!best) return false;
        const RI_Vec2& a = *best->gp0;
        const RI_Vec2& b = *best->gp1;
        // tau places a point along the edge. With the ends at 0 and 4, a centre at 2 lies over the
        // face and overlaps at once; at -1 or 4 the distance to the nearer corner decides.
        const double tq = tau(*best, qx, qy);
        if (tau(*best, a.x, a.y) >= tq) return r * r >= distanceSq(a.x, a.y, qx, qy);
        if (tq < tau(*best, b.x, b.y)) return true;
        return r * r >= distanceSq(b.x, b.y, qx, qy);
    }
    const RI_Polygon& p1 = *s1->polygon;
    for (auto* node = p1.edges->head; node; node = node->next) {
        const RI_Edge& e = *node->elt;
        if (minProjection(e, p2) - e.gprojection > 0) return false;
    }
    // The second polygon's normals need their own pass, since the only separating axis may be one
    // of them.
    for (auto* node = p2.edges->head; node; node = node->next) {
        const RI_Edge& e = *node->elt;
        if (minProjection(e, p1) - e.gprojection > 0) return false;
    }
    return true;
}

bool RI_Collide::testCollide_safe(const RI_Shape* s1, const RI_Shape* s2) {
    // Overlap is symmetric, so swapping the pair, even two circles, leaves the answer unchanged.
    if (s2->type == util::RI_Flags::id_ShapeType_CIRCLE) return testCollide(s2, s1);
    return testCollide(s1, s2);
}

}  // namespace rigid_impl::geom
