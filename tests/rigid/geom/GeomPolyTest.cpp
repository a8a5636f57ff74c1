/*
 * Checks the polygon ring GeomPoly through its public calls: building from points, moving and
 * editing at a cursor, geometric queries, iteration, pooling, and feeding a Polygon shape. The
 * ring is circular with one current vertex, and edits, skips and walks all work from there.
 * Vertices, iterators and polygons are handed out as live or pooled objects, so several tests
 * compare object identity as well as values, and the order of release and reuse matters in them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "rigid/geom/GeomPoly.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/geom/Winding.h"
#include "rigid/shape/Polygon.h"
#include "rigid_impl/util/RI_PubPool.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace geom_poly_test {

using rigid::geom::GeomPoly;
using rigid::geom::Vec2;
using rigid::geom::Winding;

class GeomPolyTest : public testsupport::FreshPhysics {
protected:
    // The first point given becomes the current vertex, so tests can count on the cursor starting
    // at (0,0).
    static core::Ref<GeomPoly> square() {
        return core::make<GeomPoly>(core::Value(testsupport::pointArray({{0, 0}, {1, 0}, {1, 1}, {0, 1}})));
    }
    // Uses the iterator up: once hasNext has answered false, it must not be asked again.
    // Coordinates are cut to int, so this suits whole-number vertices.
    static std::string walk(const core::Ref<rigid::geom::GeomVertexIterator>& it) {
        std::string out;
        while (it->hasNext()) {
            auto v = it->next();
            out += "(" + std::to_string(static_cast<int>(v->get_x())) + "," +
                   std::to_string(static_cast<int>(v->get_y())) + ")";
        }
        return out;
    }
};

TEST_F(GeomPolyTest, BuiltFromPointsInTheirOrder) {
    auto p = square();
    EXPECT_EQ(p->size(), 4);
    EXPECT_EQ(p->current()->get_x(), 0);
    EXPECT_EQ(p->toString(), "GeomPoly[{0,0},{1,0},{1,1},{0,1}]");
    EXPECT_EQ(p->area(), 1);
    // Clockwise is meant with y pointing down: these points turn counter-clockwise when y points
    // up.
    EXPECT_EQ(p->winding(), Winding::get_CLOCKWISE());
    EXPECT_TRUE(p->isClockwise());
    // The same corners the other way round flip the winding, while the area stays positive.
    auto back = core::make<GeomPoly>(core::Value(testsupport::pointArray({{0, 0}, {0, 1}, {1, 1}, {1, 0}})));
    EXPECT_EQ(back->winding(), Winding::get_ANTICLOCKWISE());
    EXPECT_EQ(back->area(), 1);
}

TEST_F(GeomPolyTest, Containment) {
    auto p = square();
    EXPECT_TRUE(p->contains(Vec2::weak(0.5, 0.5)));
    // Edges are half open: a point on the left edge (x = 0) is outside, one on the right edge (x =
    // 1) inside.
    EXPECT_FALSE(p->contains(Vec2::weak(0, 0.5)));
    EXPECT_TRUE(p->contains(Vec2::weak(1, 0.5)));
    EXPECT_FALSE(core::make<GeomPoly>()->contains(Vec2::weak(0, 0)));
}

TEST_F(GeomPolyTest, EditingAtTheCursor) {
    auto p = core::make<GeomPoly>();
    EXPECT_TRUE(p->empty());
    p->push(Vec2::weak(1, 1));
    EXPECT_EQ(p->size(), 1);
    p->push(Vec2::weak(2, 2));
    // Push makes the new vertex current and pop returns to the one before it, so (1,1) is current
    // again.
    p->pop();
    EXPECT_EQ(p->size(), 1);
    EXPECT_EQ(p->current()->get_x(), 1);
    p->unshift(Vec2::weak(3, 3));
    p->shift();
    EXPECT_EQ(p->current()->get_x(), 1);
    auto q = square();
    // Four steps round four vertices end at the start; one step back from there wraps to (0,1).
    q->skipForward(4);
    EXPECT_EQ(q->current()->get_x(), 0);
    q->skipBackwards(1);
    EXPECT_EQ(q->current()->get_y(), 1);
    q->erase(0);
    EXPECT_EQ(q->size(), 4);
    // Erasing more vertices than the ring holds stops when it is empty.
    q->erase(10);
    EXPECT_TRUE(q->empty());
    // Skipping on an empty ring does nothing, but reading or popping the current vertex throws.
    q->skipForward(3);
    EXPECT_THROW(q->current(), core::Error);
    EXPECT_THROW(q->pop(), core::Error);
}

// The cursor lands where the count modulo the size puts it, for counts up to
// the ends of the int range (which a walk of one step per count would take
// minutes over).
TEST_F(GeomPolyTest, CursorSkipsLandWhereTheCountModuloTheSizePutsThem) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const int32_t counts[] = {0, 1, -1, 2, -2, 7, -7, 1 << 28, -(1 << 28), kMax, kMin, kMax - 1, kMin + 1};
    for (int32_t size = 1; size <= 5; ++size) {
        auto p = core::make<GeomPoly>();
        // x holds the vertex's index, so reading it tells where the cursor is. The last vertex
        // pushed is current, hence the one step forward to wrap to vertex 0.
        for (int32_t i = 0; i < size; ++i) p->push(Vec2::weak(i, 0));
        p->skipForward(1);  // vertex 0 current
        for (const int32_t count : counts) {
            // The second modulo brings negative remainders into range: for size 5 and -7 steps, -7
            // % 5 is -2, and (-2 + 5) % 5 is 3.
            const auto expected = [size](int64_t steps) { return static_cast<double>(((steps % size) + size) % size); };
            p->skipForward(count);
            EXPECT_EQ(p->current()->get_x(), expected(count)) << size << " forward " << count;
            p->skipBackwards(count);
            EXPECT_EQ(p->current()->get_x(), 0) << size << " back " << count;
            p->skipBackwards(count);
            // Negated in 64 bits, because -kMin does not fit an int32_t.
            EXPECT_EQ(p->current()->get_x(), expected(-static_cast<int64_t>(count))) << size << " backwards " << count;
            p->skipForward(count);
            EXPECT_EQ(p->current()->get_x(), 0) << size << " forward again " << count;
        }
    }
}

// Sides a hair from zero are taken exactly: a triangle a hair from flat is
// convex, and a point a hair beside an edge is in or out by its true side,
// near the origin and far from it.
TEST_F(GeomPolyTest, ConvexityAndContainmentBySidesTakenExactly) {
    auto sliver = core::make<GeomPoly>(core::Value(testsupport::pointArray(
        {{199.49694868530273, 8}, {0.50000044311523439, 2}, {-60.729829785250146, 0.15384615384615374}})));
    EXPECT_TRUE(sliver->isConvex());
    struct Case {
        double offset, x, y;
        bool inside;
    };
    // The triangle (-1, -1), (3, 2), (-1, 2) lies above the line from its
    // first corner to its second; these points lie a hair below it
    // (outside) or a unit in the last place above it.
    const Case cases[] = {
        {0, 2.9887392329210622, 1.9915544246907966, false},
        {0, 1, std::nextafter(0.5, 1.0), true},
        {0x1p30, 1, std::nextafter(0x1p30 + 0.5, 0x1p31) - 0x1p30, true},
        {0x1p30, 1, std::nextafter(0x1p30 + 0.5, 0.0) - 0x1p30, false},
    };
    for (const Case& c : cases) {
        const double o = c.offset;
        auto triangle = core::make<GeomPoly>(
            core::Value(testsupport::pointArray({{o - 1, o - 1}, {o + 3, o + 2}, {o - 1, o + 2}})));
        // At x = 1 the slanted edge has y = 0.5. Near 2^30 doubles lie 2^-22 apart, so the far
        // cases use 0.5 plus or minus 2^-22, and adding the offset back gives exactly the
        // neighbouring double.
        EXPECT_EQ(triangle->contains(Vec2::weak(o + c.x, o + c.y)), c.inside) << o << " " << c.y;
    }
}

TEST_F(GeomPolyTest, FewVerticesAndCollinearOnes) {
    auto line = core::make<GeomPoly>(core::Value(testsupport::pointArray({{0, 0}, {1, 1}, {2, 2}})));
    EXPECT_EQ(line->area(), 0);
    EXPECT_EQ(line->winding(), Winding::get_UNDEFINED());
    EXPECT_TRUE(line->isDegenerate());
    EXPECT_TRUE(line->isConvex());
    auto two = core::make<GeomPoly>(core::Value(testsupport::pointArray({{0, 0}, {1, 1}})));
    EXPECT_TRUE(two->isDegenerate() && two->isConvex());
    EXPECT_EQ(two->winding(), Winding::get_UNDEFINED());
    // The vertex (2,1) is a dent: the ring turns there against its other turns.
    auto arrow = core::make<GeomPoly>(core::Value(testsupport::pointArray({{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}})));
    EXPECT_FALSE(arrow->isConvex());
}

TEST_F(GeomPolyTest, BoundsAndExtremes) {
    auto p = square();
    auto b = p->bounds();
    EXPECT_EQ(b->get_width(), 1);
    // With no vertex to measure, the box is inside out: its right side is at 1e100 - 2e100 =
    // -1e100. Test for an empty ring before using its bounds.
    EXPECT_EQ(core::make<GeomPoly>()->bounds()->get_x(), 1e100);
    EXPECT_EQ(core::make<GeomPoly>()->bounds()->get_width(), -2e100);
    // Top is the smallest y and bottom the largest, as y points down.
    EXPECT_EQ(p->top()->get_y(), 0);
    EXPECT_EQ(p->top()->get_x(), 0);  // a tie goes to the first vertex met
    EXPECT_EQ(p->bottom()->get_y(), 1);
    EXPECT_EQ(p->right()->get_x(), 1);
    EXPECT_EQ(core::make<GeomPoly>()->toString(), "GeomPoly[]");
}

TEST_F(GeomPolyTest, BoundVectorsAreLiveViews) {
    auto p = square();
    auto v = p->current();
    // Asking twice gives the same vector object, and writing to it moves the vertex itself.
    EXPECT_EQ(p->current(), v);
    v->set_x(-1);
    EXPECT_EQ(p->toString(), "GeomPoly[{-1,0},{1,0},{1,1},{0,1}]");
    p->shift();
    EXPECT_FALSE(v->ri_inner);  // its vertex is gone: back in the pool
}

TEST_F(GeomPolyTest, IteratorsWalkOnceAndComeBack) {
    auto p = square();
    auto it = p->iterator();
    EXPECT_EQ(walk(it), "(0,0)(1,0)(1,1)(0,1)");
    // Finishing the walk released the iterator, so even hasNext throws on it.
    EXPECT_THROW(it->hasNext(), core::Error);
    EXPECT_EQ(walk(p->backwardsIterator()), "(0,0)(0,1)(1,1)(1,0)");
    auto again = p->forwardIterator();
    // The pool hands the released object out again, so a reference kept from a finished walk now
    // steers someone else's.
    EXPECT_EQ(again, it);
    EXPECT_EQ(again->next(), p->current());
    EXPECT_EQ(walk(core::make<GeomPoly>()->iterator()), "");
}

TEST_F(GeomPolyTest, PoolingAndCopies) {
    auto weak = testsupport::pointArray({});
    weak->push(Vec2::weak(1, 2));
    weak->push(Vec2::get(3, 4));
    auto p = GeomPoly::get(core::Value(weak));
    // Building from an array takes the weak vector out of it: two points went in, and the one from
    // get remains.
    EXPECT_EQ(weak->length(), 1);
    EXPECT_EQ(p->size(), 2);
    auto copy = p->copy();
    EXPECT_EQ(copy->toString(), p->toString());
    // The copy has its own vertices: its (1,2) becomes (0,2) and the source keeps its value.
    copy->current()->set_x(0);
    EXPECT_NE(copy->toString(), p->toString());
    p->dispose();
    EXPECT_THROW(p->dispose(), core::Error);
    EXPECT_THROW(p->size(), core::Error);
    // A disposed polygon refuses use until get hands the same object out again, now empty.
    EXPECT_EQ(GeomPoly::get(), p);
    EXPECT_TRUE(p->empty());
}

TEST_F(GeomPolyTest, AsTheVertexSourceOfAPolygon) {
    auto poly = core::make<rigid::shape::Polygon>(core::Value(square()));
    EXPECT_EQ(poly->get_localVerts()->get_length(), 4);
    EXPECT_EQ(poly->get_area(), 1);
    // The other direction: a shape's vertex list serves as a source of points too.
    auto fromList = core::make<GeomPoly>(core::Value(poly->get_localVerts()));
    EXPECT_EQ(fromList->size(), 4);
}

}  // namespace geom_poly_test
