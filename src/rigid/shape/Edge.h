#pragma once
// The read-only public view of one side of a polygon: the segment from one
// vertex to the next, its unit normal, its length and its distance from the
// origin along the normal, in the body's frame (local) and in world
// coordinates. Edges are handed out by a polygon's `edges` list, never made
// by a program; every read brings the polygon's edge data up to date first.
//
// Ownership: the edge holds its twin (`ri_inner`), which keeps it as its
// public object while the edge lives. When its polygon loses the vertex, the
// twin goes back to the edge pool: the edge then belongs to no polygon, its
// text reads "Edge(object-pooled)" and its other reads raise core::Error.

#include <string>

#include "../../rigid_impl/shape/RI_Edge.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "rigid/geom/Vec2.h"

namespace rigid::shape {

class Polygon;

class Edge : public core::Object {
    CORE_CLASS(Edge)
public:
    // An edge with no twin; only a polygon's edge record binds one.
    Edge() = default;
    ~Edge() override;

    core::Ref<rigid_impl::shape::RI_Edge> ri_inner;

    core::Ref<Polygon> get_polygon();
    core::Ref<geom::Vec2> get_localNormal();
    core::Ref<geom::Vec2> get_worldNormal();
    double get_length();
    double get_localProjection();
    double get_worldProjection();
    core::Ref<geom::Vec2> get_localVertex1();
    core::Ref<geom::Vec2> get_localVertex2();
    core::Ref<geom::Vec2> get_worldVertex1();
    core::Ref<geom::Vec2> get_worldVertex2();

    std::string toString() const override;

private:
    // The twin of an edge that belongs to a polygon; core::Error otherwise.
    rigid_impl::shape::RI_Edge& twin(const char* what) const;
};

}  // namespace rigid::shape
