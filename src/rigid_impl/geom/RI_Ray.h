#pragma once
// The internal ray behind rigid::geom::Ray: an origin, a direction and a
// greatest distance, with the geometric tests that decide what a cast hits.
//
// The public ray's `origin` and `direction` are public vectors owned by this
// record; their invalidate hooks copy every write into the plain numbers the
// tests read (`originx` ...). The direction is normalised lazily: a write
// raises `zip_dir`, and `validate_dir` computes the unit direction, its
// reciprocals and the normal. The tests from `rayAABB` on read those numbers
// as they stand, so a caller runs `validate_dir` first.
//
// Every distance is measured along the unit direction, in world units. A
// direction of zero length or with a component that is not finite leaves the
// ray without a direction (NaN components): every test then misses. A
// `maxdist` of 0 or less, or NaN, lets nothing count as a hit.
//
// Hit normals face the ray: an entry's normal points out of the shape, the
// normal of an exit (a hit with `inner` set, reported only when the caller
// asks for inner hits) points into it.
//
// Ownership: the public ray owns this record; the record owns its two views
// and clears their hooks when it goes (a program may keep a view).

#include "../util/RI_PublicSeams.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "core/Record.h"

namespace rigid_impl::shape {
class RI_Circle;
class RI_Polygon;
class RI_Edge;
}  // namespace rigid_impl::shape

namespace rigid_impl::geom {

class RI_AABB;
class RI_Vec2;

class RI_Ray : public core::Object {
    CORE_CLASS(RI_Ray)
public:
    RI_Ray();
    ~RI_Ray() override;

    core::Ref<rigid::geom::Vec2> origin;
    core::Ref<rigid::geom::Vec2> direction;
    double maxdist = 0;
    core::Ref<core::Record> userData;
    double originx = 0;
    double originy = 0;
    double dirx = 0;
    double diry = 0;
    double idirx = 0;
    double idiry = 0;
    double normalx = 0;
    double normaly = 0;
    double absnormalx = 0;
    double absnormaly = 0;
    bool zip_dir = false;

    void origin_invalidate(RI_Vec2* v);
    void direction_invalidate(RI_Vec2* v);
    void invalidate_dir() { zip_dir = true; }
    void validate_dir();
    // After `validate_dir`: whether any test can hit at all, that is the ray
    // has a direction, a finite origin and a reach above 0. The casts skip
    // their search when it cannot (each test would miss anyway).
    bool canHit() const;

    // A box from the box pool around the ray's segment (infinite on the
    // sides an unbounded ray runs to); the caller gives it back.
    core::Ref<RI_AABB> rayAABB() const;
    // Whether the ray's whole line (both ways, `maxdist` ignored) crosses the
    // box's interior; a line that only touches it fails.
    bool aabbtest(const RI_AABB& a) const;
    // The distance at which the ray enters the box: 0 from inside (bounds
    // included), -1 when it misses. A ray running along the line of a side
    // misses.
    double aabbsect(const RI_AABB& a) const;

    // The nearest hit on the shape nearer than `limit` (and within
    // `maxdist`), or null.
    core::Ref<rigid::geom::RayResult> circlesect(shape::RI_Circle* c, bool inner, double limit);
    core::Ref<rigid::geom::RayResult> polysect(shape::RI_Polygon* p, bool inner, double limit);
    // Every hit on a circle, and the nearest and farthest on a polygon,
    // inserted into the list by distance (after equal ones); what the list
    // held stays.
    void circlesect2(shape::RI_Circle* c, bool inner, rigid::geom::RayResultList* list);
    void polysect2(shape::RI_Polygon* p, bool inner, rigid::geom::RayResultList* list);

    // Inserts a hit after every element of the list at the same or a
    // smaller distance (a null element counts as nearer); the list's adder
    // hooks do not run.
    static void insertByDistance(rigid::geom::RayResultList* list, const core::Ref<rigid::geom::RayResult>& hit);

private:
    // A circle hit at t: the unit normal from the centre to the hit point,
    // turned inwards for an exit.
    core::Ref<rigid::geom::RayResult> circleHit(shape::RI_Circle* c, double t, bool exit) const;
    core::Ref<rigid::geom::RayResult> edgeHit(shape::RI_Polygon* p, const shape::RI_Edge& e, double t) const;
    // Where the ray crosses the edge's line (t along the ray, u along the
    // edge from 0 to 1); false for an edge the test passes over.
    bool crossEdge(const shape::RI_Edge& e, bool inner, double eps, double& t, double& u) const;
};

}  // namespace rigid_impl::geom
