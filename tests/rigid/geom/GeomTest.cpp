/*
 * Checks the distance, overlap and containment queries between shapes, and between whole bodies,
 * against values worked out by hand. The fixture puts the shapes it makes on bodies of their own,
 * and the tests hand those shapes to the static Geom calls. Distance queries answer a signed
 * number and write the closest points into two vectors passed in, so the vectors are read after
 * the call. The last test covers arguments that must be refused.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rigid/geom/Geom.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/phys/RI_Body.h"
#include "support/ErrorExpectations.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace geom_test {

using rigid::geom::Geom;
using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::shape::Circle;
using rigid::shape::Shape;

// Keeps a reference to the body behind each shape, so a test can pass just the shapes around. The
// output vectors are shared by the calls of one test: a later query overwrites them, so check them
// before making it.
class GeomTest : public testsupport::FreshPhysics {
protected:
    // A shape on a body of its own at (x, y). Placing does not refresh the
    // world data: each query must do it.
    core::Ref<Shape> circle(double r, double x, double y) { return place(core::make<Circle>(r), x, y); }
    core::Ref<Shape> box(double w, double h, double x, double y) { return place(testsupport::boxPolygon(w, h), x, y); }
    core::Ref<Shape> place(const core::Ref<Shape>& s, double x, double y) {
        bodies.push_back(testsupport::bodyWith(s, 0, 0));
        // The body moves after the shape is attached, so anything worked out for the shape at the
        // first position is out of date when a query starts.
        bodies.back()->get_position()->setxy(x, y);
        return s;
    }

    std::vector<core::Ref<Body>> bodies;
    // No check here expects a coordinate of -99, so an output that the first query leaves
    // unwritten fails.
    core::Ref<Vec2> out1 = Vec2::get(-99, -99);
    core::Ref<Vec2> out2 = Vec2::get(-99, -99);
};

TEST_F(GeomTest, DistancesWithTheirClosestPoints) {
    // x1, y1 lies on `a` and x2, y2 on `b`: swapping the shapes swaps the points and keeps the
    // distance.
    struct Case {
        const char* label;
        core::Ref<Shape> a, b;
        double distance, x1, y1, x2, y2;
    };
    // From the circle's centre (3, 3) to the square's corner (1, 1) is sqrt(4 + 4); less the
    // radius 1 that leaves about 1.83.
    const double root8 = std::sqrt(8.0);
    // Overlap gives a negative distance: centres 1.5 apart with radii 1 and 1 give 1.5 - 2 = -0.5.
    // Equal centres have no direction between them, so the expected points follow the x axis: 2 +
    // 1 = 3 on the first circle, 2 - 0.5 = 1.5 on the second.
    const Case cases[] = {
        {"circles apart", circle(1, 0, 0), circle(1, 3, 0), 1, 1, 0, 2, 0},
        {"circles swapped", circle(1, 3, 0), circle(1, 0, 0), 1, 2, 0, 1, 0},
        {"circles overlapping", circle(1, 0, 0), circle(1, 1.5, 0), -0.5, 1, 0, 0.5, 0},
        {"same centre", circle(1, 2, 2), circle(0.5, 2, 2), -1.5, 3, 2, 1.5, 2},
        {"circle over a square", circle(1, 0, 3), box(2, 2, 0, 0), 1, 0, 2, 0, 1},
        {"square under a circle", box(2, 2, 0, 0), circle(1, 0, 3), 1, 0, 1, 0, 2},
        {"circle off a corner", circle(1, 3, 3), box(2, 2, 0, 0), root8 - 1, 3 - 1 / std::sqrt(2.0),
         3 - 1 / std::sqrt(2.0), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NEAR(Geom::distance(c.a, c.b, out1, out2), c.distance, 1e-12);
        EXPECT_NEAR(out1->get_x(), c.x1, 1e-12);
        EXPECT_NEAR(out1->get_y(), c.y1, 1e-12);
        EXPECT_NEAR(out2->get_x(), c.x2, 1e-12);
        EXPECT_NEAR(out2->get_y(), c.y2, 1e-12);
    }
    // Side by side the points lie on the facing edges, wherever along them.
    EXPECT_DOUBLE_EQ(Geom::distance(box(1, 1, 0, 0), box(1, 1, 1.5, 0.25), out1, out2), 0.5);
    // The first box ends at 0 + 0.5 and the second starts at 1.5 - 0.5.
    EXPECT_DOUBLE_EQ(out1->get_x(), 0.5);
    EXPECT_DOUBLE_EQ(out2->get_x(), 1);
    // Overlapping squares: minus the depth of the deeper clipped corner.
    EXPECT_DOUBLE_EQ(Geom::distance(box(2, 2, 0, 0), box(2, 2, 1.5, 0.25), out1, out2), -0.5);
}

TEST_F(GeomTest, QueriesFollowBodiesThatMoved) {
    auto a = circle(1, 0, 0);
    auto b = circle(1, 3, 0);
    EXPECT_DOUBLE_EQ(Geom::distance(a, b, out1, out2), 1);
    b->get_body()->get_position()->set_x(10);
    EXPECT_DOUBLE_EQ(Geom::distance(a, b, out1, out2), 8);
    EXPECT_FALSE(Geom::intersects(a, b));
    // No distance query comes between this move and the next check, so intersects has to pick up
    // the new position by itself.
    b->get_body()->get_position()->set_x(2);
    EXPECT_TRUE(Geom::intersects(a, b));  // exactly touching
}

TEST_F(GeomTest, OutputsAreWrittenInPlace) {
    auto a = circle(1, 0, 0);
    auto b = circle(1, 3, 0);
    // A view given as an output does not move its owner; a weak output is
    // not released.
    auto viewOwner = core::make<Body>();
    auto weak = Vec2::weak();
    Geom::distance(a, b, viewOwner->get_position(), weak);
    // The closest point on `a` is (1, 0), so a write that reached the body would leave 1 here.
    EXPECT_EQ(viewOwner->ri_inner->posx, 0);
    // Releasing a weak vector clears its ri_inner; the ASSERT stops the test before get_x would
    // read through it.
    ASSERT_TRUE(weak->ri_inner);
    EXPECT_EQ(weak->get_x(), 2);
}

TEST_F(GeomTest, BodyDistancesTakeTheClosestPair) {
    auto b1 = core::make<Body>();
    b1->get_shapes()->add(core::make<Circle>(1.0));
    // The farther pair comes first in the list: the circle at 0 is 8 - 1 = 7 from the box, this
    // one 8 - 6 = 2.
    b1->get_shapes()->add(core::make<Circle>(1.0, Vec2::weak(5, 0)));
    auto b2 = core::make<Body>(nullptr, Vec2::weak(9, 0));
    b2->get_shapes()->add(testsupport::boxPolygon(2, 2));
    EXPECT_DOUBLE_EQ(Geom::distanceBody(b1, b2, out1, out2), 2);
    EXPECT_DOUBLE_EQ(out1->get_x(), 6);
    EXPECT_DOUBLE_EQ(out2->get_x(), 8);
    // A body without shapes: the bound, outputs untouched.
    out1->setxy(-1, -1);
    EXPECT_EQ(Geom::distanceBody(b1, core::make<Body>(), out1, out2), 1e100);
    EXPECT_EQ(out1->get_x(), -1);
}

TEST_F(GeomTest, OverlapAndContainment) {
    struct Case {
        const char* label;
        core::Ref<Shape> a, b;
        bool intersects, contains;
    };
    // Touching counts as overlap, and touching from inside still counts as contained: the circle
    // at (1, 1) reaches x = 2, the edge of the 4 x 4 square. The circle off a corner has a
    // bounding box that meets the square at (1, 1), but its centre is about 0.71 from that corner,
    // more than its radius 0.5.
    const Case cases[] = {
        {"touching circles", circle(1, 0, 0), circle(1, 2, 0), true, false},
        {"circles apart", circle(1, 0, 0), circle(1, 2.001, 0), false, false},
        {"boxes touch, circles do not", circle(1, 0, 0), circle(1, 2, 2), false, false},
        {"concentric, same radius", circle(1, 4, 4), circle(1, 4, 4), true, true},
        {"small circle in a big one", circle(3, 0, 0), circle(1, 1, 1), true, true},
        {"big circle around a small one", circle(1, 1, 1), circle(3, 0, 0), true, false},
        {"square and itself", box(2, 2, 1, 1), box(2, 2, 1, 1), true, true},
        {"circle in a square", box(4, 4, 0, 0), circle(1, 1, 1), true, true},
        {"circle across a square's edge", box(4, 4, 0, 0), circle(1, 2, 0), true, false},
        {"circle off a corner", box(2, 2, 0, 0), circle(0.5, 1.5, 1.5), false, false},
        {"square in a circle", circle(2, 0, 0), box(2, 2, 0, 0), true, true},
        {"squares sharing an edge", box(2, 2, 0, 0), box(2, 2, 2, 0), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Geom::intersects(c.a, c.b), c.intersects);
        EXPECT_EQ(Geom::intersects(c.b, c.a), c.intersects);
        // Containment has a direction, so unlike intersects it is asked one way round: does `a`
        // hold `b`.
        EXPECT_EQ(Geom::contains(c.a, c.b), c.contains);
    }
}

TEST_F(GeomTest, BodiesOverlapWhenAnyPairDoes) {
    auto b1 = core::make<Body>();
    b1->get_shapes()->add(core::make<Circle>(1.0));
    b1->get_shapes()->add(core::make<Circle>(1.0, Vec2::weak(5, 0)));
    auto b2 = core::make<Body>(nullptr, Vec2::weak(3, 0));
    b2->get_shapes()->add(testsupport::boxPolygon(2, 2));
    EXPECT_TRUE(Geom::intersectsBody(b1, b2));  // the far circle touches the box
    // The box now spans y 0.5 to 2.5. Its corner (4, 0.5) is sqrt(1 + 0.25), about 1.12, from the
    // circle centre (5, 0), just out of reach, although the bounding boxes still touch.
    b2->get_position()->set_y(1.5);
    EXPECT_FALSE(Geom::intersectsBody(b1, b2));  // a corner inside the gap
    EXPECT_FALSE(Geom::intersectsBody(b1, core::make<Body>()));
}

// Each call has one bad argument and is otherwise valid, so the error can come from that argument
// alone. The shape without a body is tried in the first and in the second place.
TEST_F(GeomTest, ShapesOffBodiesAndNullsAreRefused) {
    auto loose = core::make<Circle>(1.0);
    auto placed = circle(1, 0, 0);
    testsupport::expectErrorWith([&] { Geom::distance(loose, placed, out1, out2); }, {"Geom.distance", "bodies"});
    testsupport::expectErrorWith([&] { Geom::intersects(placed, testsupport::boxPolygon(1, 1)); },
                                 {"Geom.intersects", "bodies"});
    testsupport::expectErrorWith([&] { Geom::contains(nullptr, placed); }, {"Geom.contains", "null"});
    testsupport::expectErrorWith([&] { Geom::distance(placed, placed, nullptr, out2); }, {"Geom.distance", "null"});
    testsupport::expectErrorWith([&] { Geom::intersectsBody(placed->get_body(), nullptr); }, {"intersectsBody"});
}

}  // namespace geom_test
