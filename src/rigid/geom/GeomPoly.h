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
// It also simplifies itself, splits itself into simple, monotone, convex or
// triangular pieces, inflates, cuts and transforms itself (the polygon
// toolkit of rigid_impl/geom); the pieces come back as new polygons in a
// GeomPolyList, each added with the list's `add`.
//
// The range: isSimple, the decompositions and cut take any ring of finite
// coordinates, from the subnormal range to the largest doubles. They decide
// on the ring scaled by a power of two until its largest coordinate lies in
// [0.5, 1), which moves every coordinate exactly, and scale the answers
// back, so a ring gets the answers its shape gets at any scale. What
// remains: a coordinate more than 2^1022 times smaller than the ring's
// largest does not scale exactly; it is taken as the nearest multiple of
// 2^-1074 of the scaled ring (a move far below the distance at which two
// points are one), and an answer's vertex at it holds that value. A point
// an operation works out (a crossing) whose coordinate falls below 2^-1022
// when scaled back is the nearest double to it. A cut whose line's points
// lie more than 2^1023 times farther out than the ring's scales the ring
// by the line instead.
//
// Two points of a ring are one when they lie within a distance relative to
// the ring's size (rigid_impl/geom/RI_RingTolerance.h). A ring that
// encloses nothing under that rule (it lies within that distance of one
// line, or is nowhere wider, like a sliver) gives no piece from any
// decomposition. The monotone, triangular and convex decompositions hold
// the ring and every piece to the same rule: a vertex within that distance
// of the line through its neighbours goes, and a piece narrower than that
// distance (twice its area over its longest edge) is left out, so that no
// piece is thinner than the rule. The simple decomposition and the cut
// leave out such a piece too. A piece whose points round onto one
// another when scaled back into the subnormal range is made simple (those
// points become one) or left out. A decomposition that gives no piece, and
// one that leaves out pieces, says why in one trace line.
//
// Misuse that would corrupt the ring or its pools raises core::Error: reading
// or removing the current vertex of an empty polygon, a null or disposed
// argument, a vertex source holding something else than vectors, using or
// disposing a polygon that was disposed, and starting a toolkit operation
// while another runs (from an iso function of MarchingSquares).

#include <cstdint>
#include <string>

#include "../../rigid_impl/geom/RI_GeomPoly.h"
#include "../../rigid_impl/util/RIList.h"
#include "../../rigid_impl/util/RI_Facade.h"
#include "core/ClassInfo.h"
#include "core/Value.h"
#include "rigid/geom/AABB.h"
#include "rigid/geom/GeomVertexIterator.h"
#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Winding.h"

namespace rigid::geom {

class GeomPolyList;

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
    // True below three vertices; otherwise no two edges touch or cross
    // (compared exactly), and a ring with a coordinate that is not finite is
    // not simple.
    bool isSimple();
    // True below three vertices; otherwise both chains from the lowest vertex
    // to the highest never go down in y.
    bool isMonotone();

    // A new polygon without the vertices that lie within epsilon of the chord
    // of the vertices kept around them; forced vertices stay. Fewer than three
    // vertices give a copy. A NaN epsilon counts as 0, a negative one as its
    // size.
    core::Ref<GeomPoly> simplify(double epsilon);
    // The simple rings that make up the outline, counter-clockwise with y up:
    // together they cover what the ring encloses (the points it winds round
    // an odd number of times), holes joined to the outline around them
    // included, and do not overlap. A ring with a coordinate that is not
    // finite, or of fewer than three vertices, gives no piece; so does one
    // that encloses nothing, and the trace says why. A piece narrower than
    // the distance at which two points are one is left out, and the trace
    // line says how many.
    core::Ref<GeomPolyList> simpleDecomposition(const core::Ref<GeomPolyList>& output = nullptr);
    // Pieces monotone in y, convex pieces, or triangles, each counter-clockwise
    // with y up. A ring that is not simple (see isSimple: a bow tie, rings
    // touching at a point, a position repeated), of fewer than three vertices
    // or with a coordinate that is not finite gives no piece: split a ring
    // that is not simple with simpleDecomposition first.
    core::Ref<GeomPolyList> monotoneDecomposition(const core::Ref<GeomPolyList>& output = nullptr);
    core::Ref<GeomPolyList> convexDecomposition(bool delaunay = false, const core::Ref<GeomPolyList>& output = nullptr);
    core::Ref<GeomPolyList> triangularDecomposition(bool delaunay = false,
                                                    const core::Ref<GeomPolyList>& output = nullptr);
    // A new polygon with every edge moved outward by `inflation` (inward when
    // negative), whichever way the ring winds.
    core::Ref<GeomPoly> inflate(double inflation);
    // The pieces of a cut along the line through start and end, bounded at
    // start and/or at end (a ray or a segment). start and end must be finite
    // and distinct. Every piece is simple and wound as the ring; a ring that
    // touches or crosses itself, or that the rule for points a hair apart
    // folds (a slit or needle thinner than it, a vertex a hair from an edge),
    // is cut through the simple rings of its simpleDecomposition. Any two
    // distinct finite points fix the line, however close together or far
    // from the ring. Every piece lies on one side of the line, within the
    // rule for points a hair apart, and the two points in either order give
    // the same pieces. A piece narrower than that rule (twice its area over
    // its longest edge) is left out, as from the other decompositions, and
    // one trace line says how many were. A ring whose every vertex lies on
    // the line exactly, or with a coordinate that is not finite, comes back
    // whole; one that lies on the line only by the rule comes back with such
    // points merged, and gives no piece if it then encloses nothing.
    core::Ref<GeomPolyList> cut(const core::Ref<Vec2>& start, const core::Ref<Vec2>& end, bool boundedStart = false,
                                bool boundedEnd = false, const core::Ref<GeomPolyList>& output = nullptr);
    // Maps every vertex through the matrix in place; answers this polygon.
    core::Ref<GeomPoly> transform(const core::Ref<Mat23>& matrix);
    // A new box around the vertices.
    core::Ref<AABB> bounds();
    core::Ref<Vec2> top();
    core::Ref<Vec2> bottom();
    core::Ref<Vec2> left();
    core::Ref<Vec2> right();

    // "GeomPoly[" and "{x,y}" per vertex from the current one, joined by ","
    // and closed by "]".
    std::string toString() const override;

    // For the toolkit and the polygon list: a polygon from the pool holding
    // a finished ring, whose given vertex becomes current.
    static core::Ref<GeomPoly> ri_fromRing(rigid_impl::geom::RI_GeomVert* ring);
    // Moves each ring of the list (one vertex per ring) into a new piece of
    // `output`, placed as its `add` places a polygon, emptying the list.
    static void ri_fillOutput(rigid_impl::util::RIList_RI_GeomVert& rings, GeomPolyList& output);
    // The public polygon of a record a list holds: its own, or, when it has
    // none, one from the pool (else a new one) bound to it.
    static core::Ref<GeomPoly> ri_shown(rigid_impl::geom::RI_GeomPoly* twin);
    // The record to list; a disposed polygon is refused.
    rigid_impl::geom::RI_GeomPoly* ri_listed() { return &poly("a list's add"); }

private:
    rigid_impl::geom::RI_GeomPoly& poly(const char* what) const;
    rigid_impl::geom::RI_GeomVert& currentVertex(const char* what) const;
    void fill(const core::Value& vertices);
    void addVertex(double x, double y, bool after);
    // Moves the cursor forward (negative: backward) that many vertices, in
    // at most two laps of the ring whatever the count.
    void turn(int64_t steps);
    // Removes the current vertex; the cursor moves on to `next` or `prev`.
    void removeCurrent(bool forward);
    double shoelace() const;
    template <class Better>
    core::Ref<Vec2> extreme(const char* what, Better better);
};

}  // namespace rigid::geom

// The toolkit's answers are lists of polygons, complete for every user.
#include "rigid/geom/GeomPolyList.h"
