// Signed closest distances with their witnesses and axis, for shape pairs and
// bodies, and the search bound.
#include <gtest/gtest.h>

#include <cmath>

#include "rigid/geom/Vec2.h"
#include "rigid/shape/Circle.h"
#include "rigid_impl/geom/RI_SweepDistance.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "support/FreshPhysics.h"
#include "support/NarrowScene.h"

namespace ri_sweep_distance_test {

using rigid_impl::geom::RI_SweepDistance;
using rigid_impl::geom::RI_Vec2;
using rigid_impl::shape::RI_Shape;

// Marks an output as not written. No expected coordinate equals it, and its negation -777 can
// still be told apart.
constexpr double kUnset = 777;

// Every call to distance() writes into the same w1, w2 and axis, so a test must check them before
// its next call, and must call unset() first if it wants to prove that nothing was written.
class RI_SweepDistanceTest : public testsupport::FreshPhysics {
protected:
    // The default bound lies far above any gap in these tests, so the search runs to its end
    // unless a test passes a smaller one.
    double distance(RI_Shape* a, RI_Shape* b, double bound = 1e100) {
        return RI_SweepDistance::distance(a, b, w1.get(), w2.get(), axis.get(), bound);
    }
    void expectWritten(double x1, double y1, double x2, double y2, double ax, double ay) {
        EXPECT_DOUBLE_EQ(w1->x, x1);
        EXPECT_DOUBLE_EQ(w1->y, y1);
        EXPECT_DOUBLE_EQ(w2->x, x2);
        EXPECT_DOUBLE_EQ(w2->y, y2);
        EXPECT_DOUBLE_EQ(axis->x, ax);
        EXPECT_DOUBLE_EQ(axis->y, ay);
    }
    void unset() {
        for (RI_Vec2* v : {w1.get(), w2.get(), axis.get()}) v->x = v->y = kUnset;
    }

    testsupport::NarrowScene scene;
    core::Ref<RI_Vec2> w1 = core::make<RI_Vec2>();
    core::Ref<RI_Vec2> w2 = core::make<RI_Vec2>();
    core::Ref<RI_Vec2> axis = core::make<RI_Vec2>();
};

TEST_F(RI_SweepDistanceTest, Circles) {
    EXPECT_EQ(distance(scene.circle(1, 0, 0), scene.circle(1, 3, 0)), 1);
    expectWritten(1, 0, 2, 0, 1, 0);
    // The centres are 5 apart (3-4-5), less both radii gives 3. The axis is (3/5, 4/5), and each
    // witness lies one radius along it from its own centre.
    EXPECT_EQ(distance(scene.circle(1, 0, 0), scene.circle(1, 3, 4)), 3);
    expectWritten(0.6, 0.8, 3 - 0.6, 4 - 0.8, 0.6, 0.8);
    // One centre: the fixed axis (1, 0) and the whole radius sum as depth.
    EXPECT_EQ(distance(scene.circle(1, 5, 5), scene.circle(2, 5, 5)), -3);
    // The witnesses are 5 + 1 = 6 and 5 - 2 = 3, so w2 - w1 along the axis is -3, the same as the
    // returned depth.
    expectWritten(6, 5, 3, 5, 1, 0);
}

TEST_F(RI_SweepDistanceTest, CircleAndPolygonInEitherOrder) {
    RI_Shape* box = scene.box(2, 2, 0, 0);
    struct Case {
        const char* name;
        double r, x, y;
        double result, cx, cy, px, py, ax, ay;  // circle and polygon witnesses, axis polygon to circle
    };
    // "Centre inside" has its centre 0.5 behind the right face at x = 1, and the radius takes off
    // another 0.5, giving -1 with the circle's witness at 0.5 - 0.5 = 0. "Beyond a corner"
    // measures from (1, 1) to (4, 5), which is 5 - 1 = 4.
    const Case cases[] = {
        {"facing an edge", 1, 3, 0, 1, 2, 0, 1, 0, 1, 0},
        {"beyond a corner", 1, 4, 5, 4, 4 - 0.6, 5 - 0.8, 1, 1, 0.6, 0.8},
        {"centre inside", 0.5, 0.5, 0, -1, 0, 0, 1, 0, 1, 0},
        {"centre on a corner", 1, 1, 1, -1, 0, 1, 1, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RI_Shape* circle = scene.circle(c.r, c.x, c.y);
        EXPECT_DOUBLE_EQ(distance(box, circle), c.result);
        expectWritten(c.px, c.py, c.cx, c.cy, c.ax, c.ay);
        EXPECT_DOUBLE_EQ(distance(circle, box), c.result);
        // Witnesses follow argument order and the axis runs from first to second, so swapping the
        // shapes swaps the points and flips the sign.
        expectWritten(c.cx, c.cy, c.px, c.py, -c.ax, -c.ay);
    }
}

TEST_F(RI_SweepDistanceTest, CircleSearchStopsAtTheBound) {
    RI_Shape* box = scene.box(2, 2, 0, 0);
    RI_Shape* circle = scene.circle(1, 4, 0);
    unset();
    // The right edge's separation, 2, passes the bound: the walk stops there.
    EXPECT_EQ(distance(box, circle, 1.5), 2);
    EXPECT_EQ(w1->x, kUnset);
    EXPECT_EQ(axis->x, kUnset);
    // With the circle first the axis is still negated, written or not.
    EXPECT_EQ(distance(circle, box, 1.5), 2);
    EXPECT_EQ(w1->x, kUnset);
    EXPECT_EQ(axis->x, -kUnset);
    // The value 3 - 2 = 1 only equals the bound, which is not enough for the witnesses to be
    // written.
    EXPECT_EQ(distance(scene.circle(1, 0, 0), scene.circle(1, 3, 0), 1), 1) << "circles answer their value";
    EXPECT_EQ(w2->x, kUnset);
}

TEST_F(RI_SweepDistanceTest, OverlappingPolygonsGiveTheDepthOnTheReferenceAxis) {
    RI_Shape* a = scene.box(1, 1, 0, 0);
    RI_Shape* b = scene.box(1, 1, 0.75, 0);
    // The half widths add up to 1 and the centres are 0.75 apart, leaving 0.25 of overlap.
    EXPECT_EQ(distance(a, b), -0.25);
    EXPECT_EQ(axis->x, 1);
    EXPECT_EQ(axis->y, 0);
    // w2 on the incident edge, w1 its projection on the reference edge.
    EXPECT_EQ(w2->x, 0.25);
    EXPECT_EQ(w1->x, 0.5);
    EXPECT_EQ(w1->y, w2->y);
    // Either end of the incident edge is an equally good witness here, so only the size of y is
    // fixed.
    EXPECT_EQ(std::abs(w2->y), 0.5);

    // A turned box's tip into a face: the reference is the second shape's
    // edge, whose witness goes to w2; the axis still points from the first
    // shape to the second.
    RI_Shape* tip = scene.box(0.5, 0.5, 0.8 + std::sqrt(0.125), 0, 3.141592653589793 / 4);
    RI_Shape* wall = scene.box(2, 4, 0, 0);
    EXPECT_NEAR(distance(tip, wall), -0.2, 1e-12);
    EXPECT_EQ(axis->x, -1);
    EXPECT_EQ(axis->y, 0);
    EXPECT_NEAR(w1->x, 0.8, 1e-12);
    EXPECT_NEAR(w2->x, 1, 1e-12);
    EXPECT_EQ(w1->y, w2->y);
}

TEST_F(RI_SweepDistanceTest, SeparatedPolygonsMeasureTheirClosestEdges) {
    RI_Shape* a = scene.box(2, 2, 0, 0);
    // A 2 by 2 box turned by 45 degrees reaches sqrt(2) from its centre, which puts its corner at
    // x = 2, one unit from the face of a.
    const double tip = 2 + std::sqrt(2.0);
    EXPECT_NEAR(distance(a, scene.box(2, 2, tip, 0, 3.141592653589793 / 4)), 1, 1e-12);
    EXPECT_NEAR(w1->x, 1, 1e-12);
    EXPECT_NEAR(w2->x, 2, 1e-12);
    EXPECT_NEAR(w1->y, w2->y, 1e-12);

    for (double turn : {0.3, 1.0, 2.5}) {
        SCOPED_TRACE(turn);
        const double d = distance(a, scene.box(1, 3, 4, 1.5, turn));
        const double dx = w2->x - w1->x;
        const double dy = w2->y - w1->y;
        EXPECT_GT(d, 0);
        // These comparisons are exact, so the result and axis must come from the witnesses by this
        // same arithmetic; a reordered formula could differ in the last bit.
        EXPECT_EQ(d, std::sqrt(dx * dx + dy * dy));
        EXPECT_EQ(axis->x, dx / d);
        EXPECT_EQ(axis->y, dy / d);
    }
}

TEST_F(RI_SweepDistanceTest, PolygonsAnswerTheBoundOnceTheyReachIt) {
    RI_Shape* a = scene.box(2, 2, 0, 0);
    RI_Shape* b = scene.box(2, 2, 3, 0);
    unset();
    EXPECT_EQ(distance(a, b, 1), 1) << "best separation equal to the bound";
    // The gap is 1 but the answer is 0.5: a result equal to the bound means "at least this far",
    // not a measured distance, and leaves the outputs alone.
    EXPECT_EQ(distance(a, b, 0.5), 0.5) << "a separation past the bound";
    EXPECT_EQ(w1->x, kUnset);
    EXPECT_EQ(axis->x, kUnset);
    EXPECT_EQ(distance(a, b, 1.5), 1);
    // The facing edges are parallel, so y is free along them; passing w1->y twice checks only that
    // both witnesses share it.
    expectWritten(1, w1->y, 2, w1->y, 1, 0);
}

TEST_F(RI_SweepDistanceTest, BodiesTakeTheirClosestPairAndGiveBackTheirScratch) {
    using rigid::geom::Vec2;
    // The closest pair is the first body's box, ending at x = 11, and the circle at (14, 0),
    // starting at x = 13: a gap of 2. The nearest rival, the circles at (0, 0) and (0, 5), is 3
    // apart.
    auto b1 = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0), 0, 0);
    b1->get_shapes()->add(testsupport::polygonOf({{9, -1}, {11, -1}, {11, 1}, {9, 1}}));
    auto b2 = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0, Vec2::weak(14, 0)), 0, 0);
    b2->get_shapes()->add(core::make<rigid::shape::Circle>(1.0, Vec2::weak(0, 5)));
    for (auto* b : {b1->ri_inner.get(), b2->ri_inner.get()}) {
        for (auto* n = b->shapes->head; n; n = n->next) testsupport::NarrowScene::refresh(n->elt.get());
    }
    // Emptying the pool first means that the count below holds only the vectors this call gave
    // back; a leaked one would lower it.
    RI_Vec2::clearPool();
    EXPECT_EQ(RI_SweepDistance::distanceBody(b1->ri_inner.get(), b2->ri_inner.get(), w1.get(), w2.get()), 2);
    EXPECT_EQ(w1->x, 11);
    EXPECT_EQ(w1->y, 0);
    EXPECT_EQ(w2->x, 13);
    EXPECT_EQ(w2->y, 0);
    int pooled = 0;
    for (RI_Vec2* v = RI_Vec2::ri_pool.get(); v; v = v->next.get()) ++pooled;
    EXPECT_EQ(pooled, 3);

    unset();
    auto empty = core::make<rigid::phys::Body>();
    // Without a pair to measure, the starting value 1e100 comes back and the witnesses keep their
    // old contents, so a caller must look at the result before using them.
    EXPECT_EQ(RI_SweepDistance::distanceBody(b1->ri_inner.get(), empty->ri_inner.get(), w1.get(), w2.get()), 1e100);
    EXPECT_EQ(w1->x, kUnset);
    EXPECT_EQ(w2->x, kUnset);
}

}  // namespace ri_sweep_distance_test
