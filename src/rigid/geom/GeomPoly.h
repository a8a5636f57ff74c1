#pragma once
// An editable polygon: a ring of vertices with a movable cursor, the current
// vertex. Programs build one from points, edit it at the cursor, ask it
// geometric questions (area, winding, containment, convexity, bounds,
// extreme vertices) and hand it to a polygon shape as its vertex source.
//
// A facade over rigid_impl::geom::RI_GeomPoly. Polygons are recycled: `get`
// takes one from the public pool (empty) and `dispose` clears it and gives it
// back. The vectors it hands out (`current`, the extreme vertices, its
// iterators') are live views bound to their vertices: reading shows the
// vertex, writing moves it; they go back to their pool when their vertex is
// removed and must not be used after that.
//
// Misuse that would corrupt the ring or its pools raises core::Error: reading
// or removing the current vertex of an empty polygon, a null or disposed
// argument, a vertex source holding something else than vectors, and using
// or disposing a polygon that was disposed.

#include <cstdint>
#include <string>

#include "../../rigid_impl/geom/RI_GeomPoly.h"
#include "../../rigid_impl/util/RI_Facade.h"
#include "core/ClassInfo.h"
#include "core/Value.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/GeomVertexIterator.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Winding.h"

namespace rigid::geom {

class GeomPoly : public rigid_impl::util::RI_PooledFacade<rigid_impl::geom::RI_GeomPoly, GeomPoly> {
    CORE_CLASS(GeomPoly)
public:
    // A polygon filled from a core::Array of Vec2, a Vec2List or another
    // GeomPoly (anything else gives an empty polygon); the source's first
    // vertex becomes current, and the weak vectors of an array or a list go
    // back to their pool and leave the source.
    explicit GeomPoly(const core::Value& vertices = core::Value());
    ~GeomPoly() override;

    // ri_inner (the twin) and ri_pool (the free-list link) come from the base.

    // A polygon from the public pool (or a new one) filled as the constructor does.
    static core::Ref<GeomPoly> get(const core::Value& vertices = core::Value());

    bool empty() const;
    int32_t size() const;
    core::Ref<GeomVertexIterator> iterator();
    core::Ref<GeomVertexIterator> forwardIterator();
    core::Ref<GeomVertexIterator> backwardsIterator();
    core::Ref<Vec2> current();
    // Adds a vertex after (push) or before (unshift) the cursor; it becomes current.
    core::Ref<GeomPoly> push(const core::Ref<Vec2>& vertex);
    core::Ref<GeomPoly> unshift(const core::Ref<Vec2>& vertex);
    // Removes the current vertex; the cursor moves backward (pop) or forward (shift).
    core::Ref<GeomPoly> pop();
    core::Ref<GeomPoly> shift();
    core::Ref<GeomPoly> skipForward(int32_t times);
    core::Ref<GeomPoly> skipBackwards(int32_t times);
    // Removes count vertices at the cursor: shifts for a positive count,
    // pops for a negative one, stopping when the polygon is empty.
    core::Ref<GeomPoly> erase(int32_t count);
    core::Ref<GeomPoly> clear();
    core::Ref<GeomPoly> copy();
    void dispose();

    double area();
    // CLOCKWISE for a positive shoelace sum (on screen, with y pointing down).
    core::Ref<Winding> winding();
    bool contains(const core::Ref<Vec2>& point);
    bool isClockwise();
    bool isConvex();
    bool isDegenerate();
    // A new box around the vertices.
    core::Ref<AABB> bounds();
    core::Ref<Vec2> top();
    core::Ref<Vec2> bottom();
    core::Ref<Vec2> left();
    core::Ref<Vec2> right();

    // "GeomPoly[" and "{x,y}" per vertex from the current one, joined by ","
    // and closed by "]".
    std::string toString() const override;

private:
    rigid_impl::geom::RI_GeomPoly& poly(const char* what) const;
    rigid_impl::geom::RI_GeomVert& currentVertex(const char* what) const;
    void fill(const core::Value& vertices);
    void addVertex(double x, double y, bool after);
    // Moves the cursor forward (negative: backward) that many vertices.
    void turn(int64_t steps);
    // Removes the current vertex; the cursor moves on to `next` or `prev`.
    void removeCurrent(bool forward);
    double shoelace() const;
    template <class Better>
    core::Ref<Vec2> extreme(const char* what, Better better);
};

}  // namespace rigid::geom
