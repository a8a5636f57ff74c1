#pragma once
// The narrow tests between two shapes, as static operations (an instance
// holds nothing): whether they overlap, whether a point lies in a shape or a
// body, whether one shape lies inside another, where two colliding shapes
// touch (the contact manifold of their collision arbiter) and how much of two
// shapes overlaps (the area and centroid that a fluid arbiter needs).
//
// Every test reads the shapes' cached world data (circle centres, world
// vertices, world edge normals and projections, world boxes) and never
// validates it: the test runs for every candidate pair of every step, and the
// caller has brought the data up to date once. A pair is passed with a circle
// first (the second shape is a circle only when the first is one too);
// `testCollide_safe` puts it in that order itself.
//
// Boundaries differ from test to test, and are part of each test's contract:
// a point on a circle is outside it while a point on a polygon's edge is
// inside; shapes that just touch overlap for `testCollide` but are apart for
// `contactCollide`. Running minima start at 1e100 and maxima at -1e100.

#include "core/Object.h"

namespace rigid_impl::dynamics {
class RI_ColArbiter;
class RI_FluidArbiter;
}  // namespace rigid_impl::dynamics
namespace rigid_impl::phys {
class RI_Body;
}
namespace rigid_impl::shape {
class RI_Shape;
class RI_Circle;
class RI_Polygon;
}  // namespace rigid_impl::shape

namespace rigid_impl::geom {
class RI_Vec2;
}
namespace rigid_impl::util {
template <class E>
class RIList;
}

namespace rigid_impl::geom {

class RI_Collide final {
public:
    RI_Collide() = delete;

    // The point lies strictly inside the circle (a point on it is outside).
    static bool circleContains(const shape::RI_Circle* c, const RI_Vec2* p);
    // The point lies inside or on the boundary of the polygon; a polygon
    // without edges contains every point.
    static bool polyContains(const shape::RI_Polygon* s, const RI_Vec2* p);
    static bool shapeContains(const shape::RI_Shape* s, const RI_Vec2* p);
    // Some shape of the body contains the point.
    static bool bodyContains(const phys::RI_Body* b, const RI_Vec2* p);
    // The same tests on a point given by its coordinates.
    static bool circleContains(const shape::RI_Circle* c, double x, double y);
    static bool polyContains(const shape::RI_Polygon* s, double x, double y);
    static bool shapeContains(const shape::RI_Shape* s, double x, double y);

    // s2 lies wholly inside s1, touching from inside allowed (a shape
    // contains itself).
    static bool containTest(const shape::RI_Shape* s1, const shape::RI_Shape* s2);
    // The shapes overlap or touch; a circle first.
    static bool testCollide(const shape::RI_Shape* s1, const shape::RI_Shape* s2);
    // As testCollide, for a pair in any order.
    static bool testCollide_safe(const shape::RI_Shape* s1, const shape::RI_Shape* s2);
    // The contacts of a colliding pair, written into its arbiter in the
    // arbiter's order (`rev`: the arbiter holds s2 first); false when apart.
    static bool contactCollide(shape::RI_Shape* s1, shape::RI_Shape* s2, dynamics::RI_ColArbiter* arb, bool rev);
    // Whether contactCollide finds two circles apart, told by its own first
    // test without an arbiter: the narrow phase asks it before it takes one
    // for a pair that has none.
    static bool circlesApart(const shape::RI_Shape* s1, const shape::RI_Shape* s2) noexcept;
    // The region where a fluid pair overlaps (area and centroid), written
    // into its arbiter; false when apart.
    // Zero area (touching shapes, a circle of radius 0) counts as apart.
    static bool flowCollide(shape::RI_Shape* s1, shape::RI_Shape* s2, dynamics::RI_FluidArbiter* arb);

    // The fluid overlap's working lists, shared by every world: the boundary
    // points of the overlap polygon (the most recent at the front; new points
    // come from the vector pool, polygon vertices are listed as themselves)
    // and the arcs of a circle and a polygon as pairs of points. Both are
    // emptied before flowCollide returns, so they never hold a vertex that
    // its polygon has since given back to the pool.
    static core::Ref<util::RIList<RI_Vec2>> flowpoly;
    static core::Ref<util::RIList<RI_Vec2>> flowsegs;
};

}  // namespace rigid_impl::geom
