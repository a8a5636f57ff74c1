// The yes/no narrow tests: points in shapes and bodies, shapes inside shapes,
// and overlap of circle and polygon pairs, each with its boundary rule.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "support/FreshPhysics.h"
#include "support/NarrowScene.h"

namespace ri_collide_test {

using rigid_impl::geom::RI_Collide;
using rigid_impl::geom::RI_Vec2;
using rigid_impl::shape::RI_Shape;

// An eighth of a full turn, 45 degrees. A box of side 2 turned by it stands on a corner, with tips
// kRoot2 from its centre along the axes and faces still 1 away from it.
constexpr double kQuarter = 3.141592653589793 / 4;
const double kRoot2 = std::sqrt(2.0);

using Make = std::function<RI_Shape*(testsupport::NarrowScene&)>;

// Captures the sizes by value and creates nothing yet. The shape is made when a test calls the
// result with its scene, so a case table can be written out before any shape exists.
Make circle(double r, double x, double y) {
    return [=](testsupport::NarrowScene& s) { return s.circle(r, x, y); };
}
Make box(double w, double h, double x, double y, double rotation = 0) {
    return [=](testsupport::NarrowScene& s) { return s.box(w, h, x, y, rotation); };
}

// One row of a table. For containment the order matters: first is the container and second the
// shape tested against it.
struct PairCase {
    const char* name;
    Make first, second;
    bool expected;
};

class RI_CollideTest : public testsupport::FreshPhysics {
protected:
    // Asks the same question three ways and expects one answer: by shape, by the circle or polygon
    // test directly, and by the owning body. The body's answer agrees only while no other shape on
    // that body contains the point, so pass shapes that are alone on their body.
    bool contains(RI_Shape* s, double x, double y) {
        core::Ref<RI_Vec2> p = RI_Vec2::get(x, y);
        const bool answer = RI_Collide::shapeContains(s, p.get());
        EXPECT_EQ(answer, s->circle ? RI_Collide::circleContains(s->circle, p.get())
                                    : RI_Collide::polyContains(s->polygon, p.get()));
        EXPECT_EQ(answer, RI_Collide::bodyContains(s->body, p.get()));
        return answer;
    }
    // Each test gets its own fixture and so its own scene, but the rows of one table share it.
    // Shapes from earlier rows stay in the scene; they don't matter, as the tests are handed just
    // the two shapes to compare.
    testsupport::NarrowScene scene;
};

TEST_F(RI_CollideTest, PointsOnACircleAreOutsideAndOnAPolygonInside) {
    RI_Shape* c = scene.circle(1, 2, 3);
    // (3, 3) lies exactly 1 from the centre (2, 3), equal to the radius, and the circle's
    // comparison is strict.
    EXPECT_FALSE(contains(c, 3, 3));
    EXPECT_FALSE(contains(c, 2, 4));
    EXPECT_TRUE(contains(c, 2.5, 3));
    EXPECT_TRUE(contains(c, 2, 3));

    RI_Shape* b = scene.box(2, 2, 0, 0);
    EXPECT_TRUE(contains(b, 1, 0));
    EXPECT_TRUE(contains(b, 1, 1));
    EXPECT_TRUE(contains(b, 0, 0));
    EXPECT_FALSE(contains(b, 1.001, 0));

    RI_Shape* d = scene.box(2, 2, 0, 0, kQuarter);
    // The turned box holds the points with |x| + |y| up to about 1.414. (1.404, 0) is within that;
    // (1.01, 0.5) sums to 1.51 and is out, though it is still within the box's bounds on both
    // axes.
    EXPECT_TRUE(contains(d, kRoot2 - 0.01, 0));
    EXPECT_FALSE(contains(d, 1.01, 0.5));
}

TEST_F(RI_CollideTest, ABodyContainsWhatAnyOfItsShapesContains) {
    auto body = testsupport::bodyWith(core::make<rigid::shape::Circle>(1.0), 0, 0);
    // The second shape spans x from 3 to 5 and the circle ends at x = 1, so each point below is in
    // one shape alone or, at x = 2, in the gap between them.
    body->get_shapes()->add(testsupport::polygonOf({{3, -1}, {5, -1}, {5, 1}, {3, 1}}));
    // The shapes were added through the public body, not placed by a scene, so their world data is
    // refreshed by hand before the direct calls.
    for (auto* node = body->ri_inner->shapes->head; node; node = node->next) {
        testsupport::NarrowScene::refresh(node->elt.get());
    }
    // The returned handle is a temporary that lasts to the end of the full expression, which keeps
    // the raw pointer valid during the call.
    auto at = [](double x, double y) { return RI_Vec2::get(x, y); };
    EXPECT_TRUE(RI_Collide::bodyContains(body->ri_inner.get(), at(0.5, 0).get()));
    EXPECT_TRUE(RI_Collide::bodyContains(body->ri_inner.get(), at(4, 0).get()));
    EXPECT_FALSE(RI_Collide::bodyContains(body->ri_inner.get(), at(2, 0).get()));

    auto empty = core::make<rigid::phys::Body>();
    EXPECT_FALSE(RI_Collide::bodyContains(empty->ri_inner.get(), at(0, 0).get()));
}

// Touching counts as overlap here. The exact rows use numbers without rounding: from (4, 5) to the
// corner (1, 1) is 3 across and 4 up, so 5, the radius. Rows with kRoot2 keep 0.01 to either side,
// since that value is rounded.
TEST_F(RI_CollideTest, Overlap) {
    const PairCase cases[] = {
        {"circles touching", circle(1, 0, 0), circle(1, 2, 0), true},
        {"circles apart", circle(1, 0, 0), circle(1, 2.001, 0), false},
        {"circles on one centre", circle(1, 0, 0), circle(2, 0, 0), true},
        {"circle on a face", circle(1, 2, 0), box(2, 2, 0, 0), true},
        {"circle off a face", circle(1, 2.001, 0), box(2, 2, 0, 0), false},
        {"circle on a corner", circle(5, 4, 5), box(2, 2, 0, 0), true},
        {"circle off a corner", circle(5, 4, 5.001), box(2, 2, 0, 0), false},
        {"circle level with an edge end", circle(1, 2, 1), box(2, 2, 0, 0), true},
        {"circle inside a polygon", circle(0.5, 0.1, 0), box(2, 2, 0, 0), true},
        {"polygon inside a circle", circle(5, 0, 0), box(2, 2, 0, 0), true},
        {"circle at a turned box's tip", circle(1, kRoot2 + 0.99, 0), box(2, 2, 0, 0, kQuarter), true},
        {"circle past a turned box's tip", circle(1, kRoot2 + 1.01, 0), box(2, 2, 0, 0, kQuarter), false},
        {"boxes sharing an edge line", box(2, 2, 0, 0), box(2, 2, 2, 0), true},
        {"boxes touching at a corner", box(2, 2, 0, 0), box(2, 2, 2, 2), true},
        {"boxes apart", box(2, 2, 0, 0), box(2, 2, 2.001, 0), false},
        {"boxes overlapping", box(2, 2, 0, 0), box(2, 2, 1, 0.5), true},
        {"box inside a box", box(2, 2, 0, 0), box(0.5, 0.5, 0.2, 0.1), true},
        {"tip into a face", box(2, 2, 0, 0), box(2, 2, 1 + kRoot2 - 0.01, 0, kQuarter), true},
        {"tip short of a face", box(2, 2, 0, 0), box(2, 2, 1 + kRoot2 + 0.01, 0, kQuarter), false},
        {"turned boxes tip to tip", box(2, 2, 0, 0, kQuarter), box(2, 2, 2 * kRoot2 - 0.01, 0, kQuarter), true},
        {"turned boxes apart", box(2, 2, 0, 0, kQuarter), box(2, 2, 2 * kRoot2 + 0.01, 0, kQuarter), false},
        // A turned box's face beside a corner: only an axis of the second
        // shape separates them.
        {"turned box beside a corner", box(2, 2, 0, 0), box(2, 2, 2, 2, kQuarter), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RI_Shape* a = c.first(scene);
        RI_Shape* b = c.second(scene);
        // Mixed pairs list the circle first, and testCollide is asked in that order only.
        // testCollide_safe must give the same answer both ways round.
        EXPECT_EQ(RI_Collide::testCollide(a, b), c.expected);
        EXPECT_EQ(RI_Collide::testCollide_safe(a, b), c.expected);
        EXPECT_EQ(RI_Collide::testCollide_safe(b, a), c.expected);
    }
}

// Contact from inside still counts as contained. For circles the centre distance plus the inner
// radius is held against the outer one: 0.5 + 1 equals 1.5 and passes, while an offset of (0.4,
// 0.4) is about 0.566 away and fails.
TEST_F(RI_CollideTest, Containment) {
    // (-3, 4), (3, 4) and (0, -5) lie on the circle of radius 5.
    const testsupport::Points onRim{{3, 4}, {-3, 4}, {0, -5}};
    // One vertex moves out by 0.001, giving 9 + 16.008 against 25, so a single vertex past the rim
    // must be enough to refuse.
    const testsupport::Points pastRim{{3, 4.001}, {-3, 4}, {0, -5}};
    // The two polygon rows capture the point lists by reference, so those lists must outlive the
    // loop that calls them.
    const PairCase cases[] = {
        {"circle touching from inside", circle(1.5, 0, 0), circle(1, 0.5, 0), true},
        {"circle crossing the rim", circle(1.5, 0, 0), circle(1, 0.4, 0.4), false},
        {"circle past the box", circle(1.5, 0, 0), circle(1, 0.6, 0), false},
        {"polygon with vertices on the rim", circle(5, 0, 0),
         [&](testsupport::NarrowScene& s) { return s.polygon(onRim, 0, 0); }, true},
        {"polygon with a vertex past the rim", circle(5, 0, 0),
         [&](testsupport::NarrowScene& s) { return s.polygon(pastRim, 0, 0); }, false},
        {"circle touching every edge", box(2, 2, 0, 0), circle(1, 0, 0), true},
        {"circle inside a turned box", box(2, 2, 0, 0, kQuarter), circle(0.9, 0, 0), true},
        {"circle across a turned box's edge", box(2, 2, 0, 0, kQuarter), circle(1.1, 0, 0), false},
        {"box inside a box", box(2, 2, 0, 0), box(1, 1, 0, 0), true},
        {"box touching an edge from inside", box(2, 2, 0, 0), box(1, 1, 0.5, 0), true},
        {"turned box inside a box", box(4, 4, 0, 0), box(2, 2, 0, 0, kQuarter), true},
        {"box across a turned box's edge", box(2, 2, 0, 0, kQuarter), box(1.6, 1.6, 0, 0), false},
        {"box outside", box(2, 2, 0, 0), box(1, 1, 5, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RI_Collide::containTest(c.first(scene), c.second(scene)), c.expected);
    }
    // Exactly so while the world data has no rounding (a turned polygon's
    // edge projections and vertices are rounded apart).
    for (RI_Shape* s : {scene.circle(1, 3, 4), scene.box(2, 1, 3, 4)}) {
        // The same object is both container and content, so every boundary coincides and the
        // inclusive comparison has no slack at all.
        EXPECT_TRUE(RI_Collide::containTest(s, s)) << "a shape contains itself";
    }
}

}  // namespace ri_collide_test
