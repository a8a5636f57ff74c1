#pragma once
// A polygonal shape: a ring of vertices in the body's frame, with the world
// vertices and the edges derived from it, shown through three live lists.
//
// A facade over rigid_impl::shape::RI_Polygon (`ri_inner_zn`, the same record
// as the shape's `ri_inner`). The polygon keeps copies of the vertices it is
// given; changing a vertex through `localVerts` (or the vector `localVerts`
// handed out) changes the polygon. Vertices may be given in either order: the
// polygon keeps a positive area and its lists keep the order given.
//
// A polygon of any vertex count can be made; `validity` tells whether it is a
// usable convex polygon (and cleans coincident and collinear vertices away
// first). A vertex that is not a finite point makes it DEGENERATE. A body in
// a space refuses an invalid polygon, and the polygon of a body in a space
// refuses an edit of its `localVerts` (a vertex written, added or taken
// away) that would leave it invalid, with core::Error and its vertices as
// they were: make such changes with the body out of its space. An edit it
// takes reaches the world at once, a static body's data included.

#include <cstdint>

#include "../../rigid_impl/shape/RI_Polygon.h"
#include "../../rigid_impl/util/RI_RecordBlocks.h"
#include "core/ClassInfo.h"
#include "core/Record.h"
#include "core/Value.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/EdgeList.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ValidationResult.h"

namespace rigid::shape {

class Polygon : public Shape {
    RI_BLOCK_RECORD(Polygon)
    CORE_CLASS(Polygon)
public:
    // A polygon on no body, its vertices copied from `localVerts`: a
    // core::Array of Vec2, a Vec2List or a GeomPoly (anything else, null
    // included, gives no vertex). The weak vectors of an array or a list go
    // back to their pools and leave the array or list. Without a material or
    // a filter it takes a record from their pools as it lies there.
    explicit Polygon(const core::Value& localVerts, const core::Ref<phys::Material>& material = nullptr,
                     const core::Ref<dynamics::InteractionFilter>& filter = nullptr);
    // The public object of an engine twin that has none (RI_Polygon::wrapper).
    explicit Polygon(rigid_impl::shape::RI_Polygon* twin);
    ~Polygon() override;

    core::Ref<rigid_impl::shape::RI_Polygon> ri_inner_zn;

    core::Ref<geom::Vec2List> get_localVerts();
    // Read-only in use: recomputed from the local vertices and the body's pose.
    core::Ref<geom::Vec2List> get_worldVerts();
    core::Ref<EdgeList> get_edges();
    // VALID, DEGENERATE, CONCAVE or SELF_INTERSECTING; null for a polygon
    // whose vertices never changed (made from no vertex).
    core::Ref<ValidationResult> validity();

    // Vertex arrays (core::Array of Vec2, from the vector pool, weak as
    // asked): a rectangle from its corner, a box centred on the origin, and a
    // regular polygon (empty for fewer than one edge).
    static core::Ref<core::Array> rect(double x, double y, double width, double height, bool weak = false);
    static core::Ref<core::Array> box(double width, double height, bool weak = false);
    static core::Ref<core::Array> regular(double xRadius, double yRadius, int32_t edgeCount, double angleOffset = 0,
                                          bool weak = false);
};

}  // namespace rigid::shape
