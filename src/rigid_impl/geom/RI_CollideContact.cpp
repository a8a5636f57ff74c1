// Contact generation for a colliding pair: the manifold (normal, one or two
// points with their depths and feature ids, the geometry the position
// correction needs) written into the pair's collision arbiter. Points keep
// their identity from step to step through their id, so the arbiter renews
// them (`injectContact`) and the solver's accumulated impulses carry over.
#include <cassert>
#include <cmath>

#include "rigid/Config.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/dynamics/RI_Contact.h"
#include "rigid_impl/dynamics/RI_IContact.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/geom/RI_CollideGeometry.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_Prefetch.h"

namespace rigid_impl::geom {

using dynamics::RI_ColArbiter;
using dynamics::RI_Contact;
using shape::RI_Edge;
using shape::RI_Polygon;
using shape::RI_Shape;
using namespace collide;

namespace {

// The point (x, y) in the frame of a body: its offset from the body's
// position turned back by the body's angle.
void toLocal(const phys::RI_Body& b, double x, double y, double& lx, double& ly) noexcept {
    const double dx = x - b.posx;
    const double dy = y - b.posy;
    lx = dx * b.axisy + dy * b.axisx;
    ly = dy * b.axisy - dx * b.axisx;
}

// The reference's change of hands, which a pair that keeps touching (and
// keeps its edges) never makes.
void passEdge(core::Ref<RI_Edge>& held, RI_Edge* e) noexcept { held = core::Ref<RI_Edge>(e); }

// Points a reference of the arbiter at an edge; the test of whether it
// already does is inline where the contacts are made, and then nothing
// changes hands.
inline void holdEdge(core::Ref<RI_Edge>& held, RI_Edge* e) noexcept {
    if (held.get() != e) [[unlikely]]
        passEdge(held, e);
}

// Whether centres (ax, ay) and (bx, by) of radii ra and rb lie apart: the
// sum of the radii, the offset and its square as the point contact reads
// them.
inline bool pointsApart(double ax, double ay, double ra, double bx, double by, double rb) {
    const double R = ra + rb;
    const double dx = bx - ax;
    const double dy = by - ay;
    return dx * dx + dy * dy > R * R;
}

// Two circles (or a circle and a polygon's vertex, of radius 0) as a point
// contact: centres (ax, ay) and (bx, by), radii ra and rb. False when apart.
// Inline in both tests, which run for every touching pair of every step.
inline bool pointContact(RI_ColArbiter* arb, double ax, double ay, double ra, double bx, double by, double rb, bool rev,
                         RI_Contact*& made) {
    if (pointsApart(ax, ay, ra, bx, by, rb)) return false;
    const double R = ra + rb;
    const double dx = bx - ax;
    const double dy = by - ay;
    const double dsq = dx * dx + dy * dy;
    const double eps = rigid::Config::epsilon;
    if (eps * eps > dsq) {
        // Coinciding centres: any normal will do, the same every time.
        made = arb->injectContact(ax, ay, 1, 0, -R, 0, false);
        return true;
    }
    const double i = 1 / std::sqrt(dsq);
    const double L = i < eps ? RI_Const::LARGE : 1 / i;
    // Halfway between the two surface points on the centre line.
    const double t = (ra - R * 0.5) * i + 0.5;
    const double s = rev ? -1 : 1;
    made = arb->injectContact(ax + t * dx, ay + t * dy, s * dx * i, s * dy * i, L - R, 0, false);
    return true;
}

bool circleCircle(RI_Shape* s1, RI_Shape* s2, RI_ColArbiter* arb, bool rev) {
    RI_Contact* c = nullptr;
    if (!pointContact(arb, s1->worldCOMx, s1->worldCOMy, s1->circle->radius, s2->worldCOMx, s2->worldCOMy,
                      s2->circle->radius, rev, c))
        return false;
    dynamics::RI_IContact& in = c->inner;
    const RI_Shape* first = rev ? s2 : s1;
    const RI_Shape* second = rev ? s1 : s2;
    in.lr1x = first->localCOMx;
    in.lr1y = first->localCOMy;
    in.lr2x = second->localCOMx;
    in.lr2y = second->localCOMy;
    arb->radius = s1->circle->radius + s2->circle->radius;
    arb->ptype = 2;
    return true;
}

bool circlePolygon(RI_Shape* s1, RI_Shape* s2, RI_ColArbiter* arb, bool rev) {
    const double qx = s1->worldCOMx;
    const double qy = s1->worldCOMy;
    const double r = s1->circle->radius;
    double s;
    RI_Edge* e = deepestEdge(*s2->polygon, qx, qy, r, 0, s);
    if (!e) return false;
    const RI_Vec2& a = *e->gp0;
    const RI_Vec2& b = *e->gp1;
    const double tq = tau(*e, qx, qy);
    const RI_Vec2* v = nullptr;
    int32_t vertex = 0;
    if (tau(*e, a.x, a.y) >= tq) {
        v = &a;
        vertex = -1;
    } else if (tq >= tau(*e, b.x, b.y)) {
        v = &b;
        vertex = 1;
    }
    if (!v) {
        // The face: halfway between the circle's deepest point and the edge.
        const double n = rev ? 1 : -1;
        const double k = 0.5 * s + r;
        RI_Contact* c =
            arb->injectContact(qx - k * e->gnormx, qy - k * e->gnormy, n * e->gnormx, n * e->gnormy, s, 0, false);
        arb->ptype = rev ? 0 : 1;
        arb->rev = !rev;
        arb->lnormx = e->lnormx;
        arb->lnormy = e->lnormy;
        arb->lproj = e->lprojection;
        arb->radius = r;
        holdEdge(arb->ref_edge1_, e);
        arb->ref_vertex_ = 0;
        c->inner.lr1x = s1->localCOMx;
        c->inner.lr1y = s1->localCOMy;
        return true;
    }
    RI_Contact* c = nullptr;
    if (!pointContact(arb, qx, qy, r, v->x, v->y, 0, rev, c)) return false;
    arb->ptype = 2;
    arb->radius = r;
    holdEdge(arb->ref_edge1_, e);
    arb->ref_vertex_ = vertex;
    double vx;
    double vy;
    toLocal(*s2->body, v->x, v->y, vx, vy);
    dynamics::RI_IContact& in = c->inner;
    in.lr1x = rev ? vx : s1->localCOMx;
    in.lr1y = rev ? vy : s1->localCOMy;
    in.lr2x = rev ? s1->localCOMx : vx;
    in.lr2y = rev ? s1->localCOMy : vy;
    return true;
}

// One edge of the separating-axis scan against a box's vertices, carrying
// the best separation `h`; the edge wins only with a strictly greater
// separation. False when its axis separates.
inline bool scanAxis(RI_Edge* e, const Quad& verts, double& h, RI_Edge*& winner) {
    const double sep = verts.minProjection(e->gnormx, e->gnormy) - e->gprojection;
    // Shapes that only touch are apart here.
    if (sep >= 0) return false;
    if (sep > h) {
        h = sep;
        winner = e;
    }
    return true;
}

// The separating-axis scan of one polygon's edges against the other's
// vertices, carrying the best separation `h` between calls. False when an
// axis separates.
bool scanAxes(const RI_Polygon& edges, const Quad& verts, double& h, RI_Edge*& winner) {
    for (auto* node = edges.edges->head; node; node = node->next)
        if (!scanAxis(node->elt.get(), verts, h, winner)) return false;
    return true;
}

// The same scan over a box's listed edges (`RI_Polygon::quadEdges`).
bool scanAxes(RI_Edge* const (&edges)[4], const Quad& verts, double& h, RI_Edge*& winner) {
    for (RI_Edge* e : edges)
        if (!scanAxis(e, verts, h, winner)) return false;
    return true;
}

// The same scan against a polygon of any other size; an edge stops its walk
// once it can no longer win, which changes neither answer.
bool scanAxes(const RI_Polygon& edges, const RI_Polygon& verts, double& h, RI_Edge*& winner) {
    for (auto* node = edges.edges->head; node; node = node->next) {
        RI_Edge* e = node->elt.get();
        double m = RI_Const::LARGE;
        for (const RI_Vec2* v = firstVertex(verts); v; v = v->next.get()) {
            const double d = project(*e, *v);
            if (d < m) {
                m = d;
                // This edge can no longer beat the best separation.
                if (h >= m - e->gprojection) break;
            }
        }
        const double sep = m - e->gprojection;
        // Shapes that only touch are apart here.
        if (sep >= 0) return false;
        if (sep > h) {
            h = sep;
            winner = e;
        }
    }
    return true;
}

// The reference edge, the incident edge and the incident edge's ends
// clipped to the reference edge's extent, as the box test and the polygon
// test find them.
struct Clipped {
    RI_Edge* ref = nullptr;
    RI_Edge* inc = nullptr;
    // The reference edge is the second polygon's.
    bool onSecond = false;
    double p1x = 0;
    double p1y = 0;
    double p2x = 0;
    double p2y = 0;
};

// The box test: two boxes with listed records. Their vertices are read
// once each and stay in registers for the clipping, which takes the
// incident edge's ends by their places in the ring instead of through the
// edge's links.
bool clipBoxes(const RI_Polygon& p1, const RI_Polygon& p2, Clipped& out) {
    Quad quad1;
    Quad quad2;
    quad1.gather(p1.quadVerts);
    quad2.gather(p2.quadVerts);
    double h = -RI_Const::LARGE;
    RI_Edge* ref = nullptr;
    if (!scanAxes(p1.quadEdges, quad2, h, ref)) return false;
    RI_Edge* const ref1 = ref;
    if (!scanAxes(p2.quadEdges, quad1, h, ref)) return false;
    if (!ref) return false;
    out.onSecond = ref != ref1;
    const RI_Polygon& incident = out.onSecond ? p1 : p2;
    const Quad& verts = out.onSecond ? quad1 : quad2;

    // The incident edge faces the reference edge most directly.
    int k = 0;
    double least = RI_Const::LARGE;
    for (int i = 0; i < 4; ++i) {
        const RI_Edge& e = *incident.quadEdges[i];
        const double d = ref->gnormx * e.gnormx + ref->gnormy * e.gnormy;
        if (d < least) {
            least = d;
            k = i;
        }
    }
    const int next = (k + 1) & 3;
    out.ref = ref;
    out.inc = incident.quadEdges[k];
    assert(out.inc->gp0.get() == incident.quadVerts[k] && out.inc->gp1.get() == incident.quadVerts[next]);
    clipToEdge(*ref, verts.x(k), verts.y(k), verts.x(next), verts.y(next), rigid::Config::epsilon, out.p1x, out.p1y,
               out.p2x, out.p2y);
    return true;
}

// The test of two polygons of which one at least has no listed records.
bool clipPolygons(const RI_Polygon& p1, const RI_Polygon& p2, Clipped& out) {
    double h = -RI_Const::LARGE;
    RI_Edge* ref = nullptr;
    RI_Edge* ref1 = nullptr;
    // Two boxes: each one's vertices are read once, not once per edge of
    // the other.
    Quad quad1;
    Quad quad2;
    if (quad1.gather(p1) && quad2.gather(p2)) {
        if (!scanAxes(p1, quad2, h, ref)) return false;
        ref1 = ref;
        if (!scanAxes(p2, quad1, h, ref)) return false;
    } else {
        if (!scanAxes(p1, p2, h, ref)) return false;
        ref1 = ref;
        if (!scanAxes(p2, p1, h, ref)) return false;
    }
    if (!ref) return false;
    const bool onSecond = ref != ref1;
    const RI_Polygon& incident = onSecond ? p1 : p2;

    // The incident edge faces the reference edge most directly.
    RI_Edge* inc = nullptr;
    double least = RI_Const::LARGE;
    for (auto* node = incident.edges->head; node; node = node->next) {
        RI_Edge* e = node->elt.get();
        const double d = ref->gnormx * e->gnormx + ref->gnormy * e->gnormy;
        if (d < least) {
            least = d;
            inc = e;
        }
    }
    // Normals that are not numbers (a ring whose coordinates overflow when
    // squared) face no edge: no contact rather than a null edge.
    if (!inc) return false;
    out.ref = ref;
    out.inc = inc;
    out.onSecond = onSecond;
    clipToEdge(*ref, *inc->gp0, *inc->gp1, rigid::Config::epsilon, out.p1x, out.p1y, out.p2x, out.p2y);
    return true;
}

bool polygonPolygon(RI_Shape* s1, RI_Shape* s2, RI_ColArbiter* arb, bool rev) {
    // The second contact's lines, which the test renews after the first:
    // its link waits for the first contact's line (asked for on entry) while
    // the axis scans run, and then the second's load overlaps them too.
    if (const RI_Contact* first = arb->firstContact)
        if (const RI_Contact* second = first->next.get()) util::ri_prefetchBytes(second, &second->elasticity);
    const RI_Polygon& p1 = *s1->polygon;
    const RI_Polygon& p2 = *s2->polygon;
    Clipped clipped;
    if (p1.quadVerts[0] && p2.quadVerts[0]) {
        if (!clipBoxes(p1, p2, clipped)) return false;
    } else {
        if (!clipPolygons(p1, p2, clipped)) return false;
    }
    const RI_Edge* ref = clipped.ref;
    const bool onSecond = clipped.onSecond;
    const double p1x = clipped.p1x;
    const double p1y = clipped.p1y;
    const double p2x = clipped.p2x;
    const double p2y = clipped.p2y;

    const bool flipped = rev != onSecond;
    arb->lnormx = ref->lnormx;
    arb->lnormy = ref->lnormy;
    arb->lproj = ref->lprojection;
    arb->radius = 0;
    arb->rev = flipped;
    arb->ptype = flipped ? 1 : 0;

    const double nx = ref->gnormx;
    const double ny = ref->gnormy;
    const double d1 = nx * p1x + ny * p1y - ref->gprojection;
    const double d2 = nx * p2x + ny * p2y - ref->gprojection;
    if (d1 > 0 && d2 > 0) return false;

    const double s = (onSecond ? -1 : 1) * (rev ? -1 : 1);
    const phys::RI_Body& body = *(onSecond ? s1 : s2)->body;
    const int32_t id = flipped ? 1 : 0;
    RI_Contact* c = arb->injectContact(p1x - 0.5 * d1 * nx, p1y - 0.5 * d1 * ny, s * nx, s * ny, d1, id, d1 > 0);
    toLocal(body, p1x, p1y, c->inner.lr1x, c->inner.lr1y);
    c = arb->injectContact(p2x - 0.5 * d2 * nx, p2y - 0.5 * d2 * ny, s * nx, s * ny, d2, 1 - id, d2 > 0);
    toLocal(body, p2x, p2y, c->inner.lr1x, c->inner.lr1y);

    holdEdge(arb->ref_edge1_, onSecond ? clipped.inc : clipped.ref);
    holdEdge(arb->ref_edge2_, onSecond ? clipped.ref : clipped.inc);
    return true;
}

}  // namespace

bool RI_Collide::circlesApart(const RI_Shape* s1, const RI_Shape* s2) noexcept {
    return pointsApart(s1->worldCOMx, s1->worldCOMy, s1->circle->radius, s2->worldCOMx, s2->worldCOMy,
                       s2->circle->radius);
}

bool RI_Collide::contactCollide(RI_Shape* s1, RI_Shape* s2, RI_ColArbiter* arb, bool rev) {
    // The first contact's lines that the test and the early pre-step after
    // it write (from the list link to the restitution copy), asked for while
    // the test reads the shapes: a renewed pair finds its contact in cache.
    if (const RI_Contact* c = arb->firstContact) util::ri_prefetchBytes(c, &c->elasticity);
    if (s2->type != util::RI_Flags::id_ShapeType_POLYGON) return circleCircle(s1, s2, arb, rev);
    if (s1->type == util::RI_Flags::id_ShapeType_CIRCLE) return circlePolygon(s1, s2, arb, rev);
    return polygonPolygon(s1, s2, arb, rev);
}

}  // namespace rigid_impl::geom
