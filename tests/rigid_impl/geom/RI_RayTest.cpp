/*
 * Casts rays at boxes, circles and polygons through the internal ray object and compares distance,
 * hit point, normal and inner flag with values worked out by hand. Most tests build a ray with
 * validatedRay, which sets the maximum distance and normalises the direction, because the tests
 * then read or use that direction directly. Single casts return one result or none and go through
 * expectRayHit; the list variants insert into a caller's list, which is then checked for order and
 * length. Shapes come from the fixture's scene and are handed to the ray one at a time, so shapes
 * that overlap in the scene do not disturb each other's results.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "rigid/geom/Ray.h"
#include "rigid/geom/RayResult.h"
#include "rigid/geom/RayResultList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/geom/RI_Ray.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "support/FreshPhysics.h"
#include "support/NarrowScene.h"

namespace ri_ray_test {

using rigid::geom::Ray;
using rigid::geom::RayResult;
using rigid::geom::RayResultList;
using rigid::geom::Vec2;
using rigid_impl::geom::RI_AABB;
using rigid_impl::geom::RI_Ray;

// Stands for no bound, both as a ray's maximum distance and as the limit of a single cast.
constexpr double kRayInf = std::numeric_limits<double>::infinity();
// Used both as bad input and as the expected mark of a direction that cannot be normalised.
constexpr double kRayNaN = std::numeric_limits<double>::quiet_NaN();
const double kRayRoot2 = std::sqrt(2.0);

// A ray as a cast uses it: validated, with its greatest distance.
core::Ref<Ray> validatedRay(double ox, double oy, double dx, double dy, double maxdist = kRayInf) {
    auto r = core::make<Ray>(Vec2::weak(ox, oy), Vec2::weak(dx, dy));
    r->set_maxDistance(maxdist);
    // Normalises the direction now. Callers read dirx and diry straight from the inner ray, and
    // these are not valid before this call.
    r->ri_inner->validate_dir();
    return r;
}

// What a hit should read; `hit` false expects none.
struct RayHit {
    bool hit;
    // Measured along the unit direction, so the length of the given direction has no effect: from
    // x = -5 towards a unit circle it is 4 for a direction of 1e300 as for 1.
    double distance = 0;
    double px = 0, py = 0;  // the hit point
    double nx = 0, ny = 0;  // the normal
    bool inner = false;
};

// Checks one result against its expectation. A failed ASSERT leaves this helper but not its
// caller, so a table loop goes on to its next case, and the label tells which case failed.
void expectRayHit(const core::Ref<RayResult>& result, const Ray& r, const RayHit& e, const std::string& label) {
    SCOPED_TRACE(label);
    if (!e.hit) {
        EXPECT_FALSE(result);
        return;
    }
    ASSERT_TRUE(result);
    const RI_Ray& in = *r.ri_inner;
    const double d = result->get_distance();
    EXPECT_NEAR(d, e.distance, 1e-12);
    // The point is rebuilt from origin, unit direction and distance, so a direction that was not
    // normalised would show up here even if the distance were right.
    EXPECT_NEAR(in.originx + in.dirx * d, e.px, 1e-12);
    EXPECT_NEAR(in.originy + in.diry * d, e.py, 1e-12);
    EXPECT_NEAR(result->get_normal()->get_x(), e.nx, 1e-12);
    EXPECT_NEAR(result->get_normal()->get_y(), e.ny, 1e-12);
    EXPECT_EQ(result->get_inner(), e.inner);
    // Every normal faces the ray.
    EXPECT_LE(result->get_normal()->get_x() * in.dirx + result->get_normal()->get_y() * in.diry, 1e-12);
}

// A ray against one shape: the nearest-hit test with inner hits asked or
// not, bounded by `limit` (a single cast's best so far) and `maxdist`.
struct RayShapeCase {
    const char* label;
    double ox, oy, dx, dy, maxdist;
    // Asks for the exit hit when the ray starts inside. From outside, a single cast still gives
    // the nearer outer hit.
    bool inner;
    // An exclusive bound, unlike maxdist: a hit at distance 4 counts with maxdist 4 but is dropped
    // with limit 4, so a later shape at an equal distance does not replace the best so far.
    double limit;
    RayHit expected;
};

class RI_RayTest : public testsupport::FreshPhysics {
protected:
    testsupport::NarrowScene scene;
};

TEST_F(RI_RayTest, DirectionsAreNormalisedOnDemandAndUnusableOnesHaveNone) {
    struct Case {
        double dx, dy;
        double ux, uy;  // NaN: no direction
    };
    // The extreme rows rule out a plain sum of squares: 1e200 squared overflows to infinity,
    // 1e-200 squared underflows to 0, and 1 / 5e-324 overflows. All three must still give a unit
    // vector, while zero, infinite and NaN components give none.
    const Case cases[] = {
        {3, 4, 0.6, 0.8},
        {-2, 0, -1, 0},
        {0, 0.5, 0, 1},
        {1e200, 1e200, 1 / kRayRoot2, 1 / kRayRoot2},
        {1e-200, 0, 1, 0},
        {5e-324, 0, 1, 0},
        {0, 0, kRayNaN, kRayNaN},
        {kRayInf, 0, kRayNaN, kRayNaN},
        {kRayNaN, 1, kRayNaN, kRayNaN},
        {1, -kRayInf, kRayNaN, kRayNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
        auto r = core::make<Ray>(Vec2::weak(0, 0), Vec2::weak(c.dx, c.dy));
        RI_Ray& in = *r->ri_inner;
        // The flag says the direction is stale. A new ray starts with it set, and validating
        // clears it even when the direction turns out unusable.
        EXPECT_TRUE(in.zip_dir);
        in.validate_dir();
        EXPECT_FALSE(in.zip_dir);
        // NaN compares unequal even to itself, so it needs isnan, and the values derived from the
        // direction are not checked for such a ray.
        if (std::isnan(c.ux)) {
            EXPECT_TRUE(std::isnan(in.dirx) && std::isnan(in.diry));
            continue;
        }
        EXPECT_DOUBLE_EQ(in.dirx, c.ux);
        EXPECT_DOUBLE_EQ(in.diry, c.uy);
        // The normal is the unit direction turned a quarter counter-clockwise: (0.6, 0.8) gives
        // (-0.8, 0.6).
        EXPECT_EQ(in.normalx, -in.diry);
        EXPECT_EQ(in.normaly, in.dirx);
        EXPECT_EQ(in.absnormalx, std::abs(in.diry));
        // For the direction (0, 0.5) dirx is 0 and both sides are infinity, which still compare
        // equal.
        EXPECT_EQ(in.idirx, 1 / in.dirx);
    }
}

TEST_F(RI_RayTest, TheRaysBoxRunsToInfinityOnlyWhereItIsUnbounded) {
    struct Case {
        double dx, dy, maxdist;
        double minx, miny, maxx, maxy;
    };
    // From (1, 2) along (0.6, 0.8) for 10 the far end is (7, 10). In the second row y must stay 2
    // although the length is infinite: a plain 0 * infinity would give NaN.
    const Case cases[] = {
        {3, 4, 10, 1, 2, 7, 10},
        {1, 0, kRayInf, 1, 2, kRayInf, 2},
        {-1, -1, kRayInf, -kRayInf, -kRayInf, 1, 2},
        {0, -1, 3, 1, -1, 1, 2},
    };
    for (const Case& c : cases) {
        auto r = validatedRay(1, 2, c.dx, c.dy, c.maxdist);
        core::Ref<RI_AABB> box = r->ri_inner->rayAABB();
        EXPECT_DOUBLE_EQ(box->minx, c.minx);
        EXPECT_DOUBLE_EQ(box->miny, c.miny);
        EXPECT_DOUBLE_EQ(box->maxx, c.maxx);
        EXPECT_DOUBLE_EQ(box->maxy, c.maxy);
        RI_AABB::giveBack(box);
    }
}

TEST_F(RI_RayTest, BoxTestsAndEntryDistances) {
    // The box from (0, 0) to (2, 2).
    core::Ref<RI_AABB> box = RI_AABB::get(0, 0, 2, 2);
    struct Case {
        const char* label;
        double ox, oy, dx, dy, maxdist;
        // Asks about the whole line, whatever the ray's sense or length: pointing away and
        // stopping short are both true. Running along a side or touching a corner does not count
        // as crossing.
        bool line;     // aabbtest
        // Distance to the box along the ray, 0 when it starts inside or on the border, -1 when it
        // is not reached within maxdist, the bound itself included.
        double entry;  // aabbsect
    };
    // Slanting in, the ray from (-1, 0) along (1, 1) meets the side x = 0 at (0, 1), so the entry
    // is the square root of 2. The corner row's line is x + y = 0, which meets the box at (0, 0)
    // alone.
    const Case cases[] = {
        {"straight in", -1, 1, 1, 0, kRayInf, true, 1},
        {"from below", 1, -3, 0, 1, kRayInf, true, 3},
        {"from above", 1, 5, 0, -1, kRayInf, true, 3},
        {"from inside", 1, 1, 1, 0, kRayInf, true, 0},
        {"from a corner, inside, along a side", 2, 2, 1, 0, kRayInf, false, 0},
        {"slanting in", -1, 0, 1, 1, kRayInf, true, kRayRoot2},
        {"pointing away: the line still crosses", -1, 1, -1, 0, kRayInf, true, -1},
        {"along a side's line", -1, 2, 1, 0, kRayInf, false, -1},
        {"on a line that only touches a corner", -1, 1, -1, 1, kRayInf, false, -1},
        {"stops short", -1, 1, 1, 0, 0.5, true, -1},
        {"reaches exactly", -1, 1, 1, 0, 1, true, 1},
        {"misses above", -1, 3, 1, 0, kRayInf, false, -1},
        {"no direction", -1, 1, 0, 0, kRayInf, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto r = validatedRay(c.ox, c.oy, c.dx, c.dy, c.maxdist);
        EXPECT_EQ(r->ri_inner->aabbtest(*box), c.line);
        EXPECT_NEAR(r->ri_inner->aabbsect(*box), c.entry, 1e-12);
    }
    RI_AABB::giveBack(box);
}

// A tangent counts as a hit, at (0, 1) after 5. The diagonal ray starts 5 from the centre, so it
// hits after 4 at (-0.6, -0.8). An inner hit has its normal turned inwards to face the ray:
// leaving at (1, 0), it is (-1, 0).
TEST_F(RI_RayTest, CircleHits) {
    // A circle of radius 1 at the origin.
    const RayShapeCase cases[] = {
        {"head on", -5, 0, 1, 0, kRayInf, false, kRayInf, {true, 4, -1, 0, -1, 0}},
        {"head on, inner hits asked", -5, 0, 1, 0, kRayInf, true, kRayInf, {true, 4, -1, 0, -1, 0}},
        {"tangent", -5, 1, 1, 0, kRayInf, false, kRayInf, {true, 5, 0, 1, 0, 1}},
        {"diagonal", -3, -4, 3, 4, kRayInf, false, kRayInf, {true, 4, -0.6, -0.8, -0.6, -0.8}},
        {"long direction", -5, 0, 1e300, 0, kRayInf, false, kRayInf, {true, 4, -1, 0, -1, 0}},
        {"short direction", -5, 0, 1e-300, 0, kRayInf, false, kRayInf, {true, 4, -1, 0, -1, 0}},
        {"from inside", 0, 0, 1, 0, kRayInf, false, kRayInf, {false}},
        {"from inside, inner hits asked", 0, 0, 1, 0, kRayInf, true, kRayInf, {true, 1, 1, 0, -1, 0, true}},
        {"off to the side", -5, 2, 1, 0, kRayInf, false, kRayInf, {false}},
        {"pointing away", 5, 0, 1, 0, kRayInf, true, kRayInf, {false}},
        {"past the circle", 5, 0, -1, 0, 3, false, kRayInf, {false}},
        {"within maxdist", 5, 0, -1, 0, 4, false, kRayInf, {true, 4, 1, 0, 1, 0}},
        {"at the limit of a single cast", 5, 0, -1, 0, 4, false, 4, {false}},
        {"zero direction", -5, 0, 0, 0, kRayInf, true, kRayInf, {false}},
        {"NaN direction", -5, 0, kRayNaN, 0, kRayInf, true, kRayInf, {false}},
        {"infinite direction", -5, 0, kRayInf, 0, kRayInf, true, kRayInf, {false}},
        {"maxdist 0", -5, 0, 1, 0, 0, true, kRayInf, {false}},
        {"negative maxdist", -5, 0, 1, 0, -10, true, kRayInf, {false}},
        {"NaN maxdist", -5, 0, 1, 0, kRayNaN, true, kRayInf, {false}},
        {"NaN origin", kRayNaN, 0, 1, 0, kRayInf, true, kRayInf, {false}},
    };
    auto* circle = scene.circle(1, 0, 0)->circle;
    for (const RayShapeCase& c : cases) {
        auto r = validatedRay(c.ox, c.oy, c.dx, c.dy, c.maxdist);
        expectRayHit(r->ri_inner->circlesect(circle, c.inner, c.limit), *r, c.expected, c.label);
    }
}

// With radius 0 the hit point is the centre, so the offset between them gives no normal. The ray's
// reversed direction is expected instead, and the hit is not an inner one even though inner hits
// are asked for.
TEST_F(RI_RayTest, APointCircleIsHitWithANormalFacingTheRay) {
    auto* point = scene.circle(0, 3, 4)->circle;
    auto r = validatedRay(0, 0, 3, 4);
    expectRayHit(r->ri_inner->circlesect(point, true, kRayInf), *r, {true, 5, 3, 4, -0.6, -0.8}, "point");
}

TEST_F(RI_RayTest, CircleOnAMovedBodyIsTestedWhereItIsNow) {
    auto* shape = scene.circle(2, 10, 0);
    // Nothing is refreshed by hand after the move, so circlesect has to bring the circle's world
    // centre up to date itself: 20 - 2 = 18, where the old centre would give 8.
    scene.bodies.back()->get_position()->set_x(20);
    auto r = validatedRay(0, 0, 1, 0);
    expectRayHit(r->ri_inner->circlesect(shape->circle, false, kRayInf), *r, {true, 18, 18, 0, -1, 0}, "moved");
}

TEST_F(RI_RayTest, PolygonHits) {
    // A 2 x 2 box at the origin.
    const RayShapeCase cases[] = {
        {"head on", -5, 0, 1, 0, kRayInf, false, kRayInf, {true, 4, -1, 0, -1, 0}},
        {"from above", 0.5, 5, 0, -1, kRayInf, false, kRayInf, {true, 4, 0.5, 1, 0, 1}},
        {"from inside", 0, 0, 1, 0, kRayInf, false, kRayInf, {false}},
        {"from inside, inner hits asked", 0, 0, 1, 0, kRayInf, true, kRayInf, {true, 1, 1, 0, -1, 0, true}},
        {"off to the side", -5, 2, 1, 0, kRayInf, true, kRayInf, {false}},
        {"pointing away", 5, 0, 1, 0, kRayInf, true, kRayInf, {false}},
        {"within maxdist", -5, 0, 1, 0, 4, false, kRayInf, {true, 4, -1, 0, -1, 0}},
        {"short of the box", -5, 0, 1, 0, 3.5, false, kRayInf, {false}},
        {"at the limit of a single cast", -5, 0, 1, 0, 4, false, 4, {false}},
        {"zero direction", -5, 0, 0, 0, kRayInf, true, kRayInf, {false}},
        {"NaN direction", -5, 0, 0, kRayNaN, kRayInf, true, kRayInf, {false}},
        {"maxdist 0", -5, 0, 1, 0, 0, true, kRayInf, {false}},
        {"NaN maxdist", -5, 0, 1, 0, kRayNaN, true, kRayInf, {false}},
    };
    auto* box = scene.box(2, 2, 0, 0)->polygon;
    for (const RayShapeCase& c : cases) {
        auto r = validatedRay(c.ox, c.oy, c.dx, c.dy, c.maxdist);
        expectRayHit(r->ri_inner->polysect(box, c.inner, c.limit), *r, c.expected, c.label);
    }
    // A box turned by 45 degrees: the hit lies on a slanted edge.
    auto* diamond = scene.box(2, 2, 0, 0, std::atan(1.0))->polygon;
    // The turned box has its corners at the square root of 2 from the origin, and its upper left
    // edge is x = y - root 2. At y = 0.5 that is x = 0.5 - root 2, which lies 5.5 - root 2 from
    // the start at -5.
    auto r = validatedRay(-5, 0.5, 1, 0);
    expectRayHit(r->ri_inner->polysect(diamond, false, kRayInf), *r,
                 {true, 5.5 - kRayRoot2, 0.5 - kRayRoot2, 0.5, -1 / kRayRoot2, 1 / kRayRoot2}, "slanted edge");
}

// The diagonal enters at (-1, -1), where the left and bottom edges meet, and leaves at (1, 1).
// Both entry edges report the same distance, 4 root 2, so this pins which one wins and that the
// corner is not counted twice.
TEST_F(RI_RayTest, ARayThroughAVertexHitsOnce) {
    auto* box = scene.box(2, 2, 0, 0)->polygon;
    auto r = validatedRay(-5, -5, 1, 1);
    auto hit = r->ri_inner->polysect(box, false, kRayInf);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->get_distance(), 4 * kRayRoot2, 1e-12);
    // The first of the two edges meeting there, in ring order.
    const rigid_impl::shape::RI_Edge* first = nullptr;
    for (auto* node = box->edges->head; node && !first; node = node->next) {
        // A negative product means the edge's outward normal faces the ray, which marks an edge
        // where it enters.
        const auto& e = *node->elt;
        if (e.gnormx * r->ri_inner->dirx + e.gnormy * r->ri_inner->diry < 0) first = &e;
    }
    // Compared exactly, since the result should carry the edge's own normal unchanged.
    EXPECT_EQ(hit->get_normal()->get_x(), first->gnormx);
    EXPECT_EQ(hit->get_normal()->get_y(), first->gnormy);
    auto list = core::make<RayResultList>();
    r->ri_inner->polysect2(box, false, list.get());
    EXPECT_EQ(list->get_length(), 1);
    // With inner hits, the entry corner and the exit corner.
    r->ri_inner->polysect2(box, true, list.get());
    // The list is added to, not cleared: the one hit from before, then the entry at 4 root 2 and
    // the exit at 6 root 2, which sorts last.
    ASSERT_EQ(list->get_length(), 3);
    EXPECT_NEAR(list->at(2)->get_distance(), 6 * kRayRoot2, 1e-12);
    EXPECT_TRUE(list->at(2)->get_inner());
}

TEST_F(RI_RayTest, MultipleHitsGoInByDistanceAfterEqualOnes) {
    auto* near = scene.circle(1, 0, 0);
    // Same place and size as the first circle, so their hits tie and the order among them shows
    // the order of insertion.
    auto* twin = scene.circle(1, 0, 0);
    auto* box = scene.box(2, 2, 10, 0);
    auto r = validatedRay(-5, 0, 1, 0);
    auto list = core::make<RayResultList>();
    list->push(nullptr);  // a program's own entry: passed over, kept
    // The farthest shape goes in first, so the circles' hits have to be inserted ahead of its
    // entries rather than appended.
    r->ri_inner->polysect2(box->polygon, true, list.get());
    r->ri_inner->circlesect2(near->circle, true, list.get());
    r->ri_inner->circlesect2(twin->circle, true, list.get());
    // Without inner hits this adds just the entry at 4, which belongs after the two equal ones and
    // before the exits at 6.
    r->ri_inner->circlesect2(near->circle, false, list.get());
    struct Row {
        double distance;
        rigid_impl::shape::RI_Shape* shape;
        bool inner;
    };
    // The circles span x from -1 to 1, giving 4 and 6 from the start at -5; the box spans 9 to 11,
    // giving 14 and 16.
    const std::vector<Row> rows = {
        {4, near, false}, {4, twin, false}, {4, near, false}, {6, near, true},
        {6, twin, true},  {14, box, false}, {16, box, true},
    };
    ASSERT_EQ(list->get_length(), static_cast<int32_t>(rows.size()) + 1);
    EXPECT_FALSE(list->at(0));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        auto hit = list->at(static_cast<int32_t>(i) + 1);
        EXPECT_DOUBLE_EQ(hit->get_distance(), rows[i].distance);
        // Distance alone cannot tell the twin circles apart, so the shape's identity is what
        // proves the order of ties.
        EXPECT_EQ(hit->get_shape()->ri_inner.get(), rows[i].shape);
        EXPECT_EQ(hit->get_inner(), rows[i].inner);
    }
    // A hit exactly at maxdist counts for the multiple tests.
    auto list2 = core::make<RayResultList>();
    auto bounded = validatedRay(-5, 0, 1, 0, 4);
    bounded->ri_inner->circlesect2(near->circle, true, list2.get());
    // Each shape adds its entry at 4, equal to maxdist, while its exit at 6 is out of reach: two
    // hits in all, even with inner hits asked for.
    bounded->ri_inner->polysect2(scene.box(2, 2, 0, 0)->polygon, true, list2.get());
    EXPECT_EQ(list2->get_length(), 2);
}

TEST_F(RI_RayTest, UnusableRaysAddNothingToALaterList) {
    auto* circle = scene.circle(1, 0, 0);
    auto* box = scene.box(2, 2, 0, 0);
    // Columns are origin, direction and maxdist: a zero direction, a NaN direction, a maxdist of 0
    // and a NaN maxdist.
    const double rays[][5] = {
        {-5, 0, 0, 0, kRayInf}, {-5, 0, kRayNaN, 0, kRayInf}, {-5, 0, 1, 0, 0}, {-5, 0, 1, 0, kRayNaN}};
    // One list serves all the rays, so a stray hit from any of them remains to be seen in the
    // final length.
    auto list = core::make<RayResultList>();
    for (const auto& q : rays) {
        auto r = validatedRay(q[0], q[1], q[2], q[3], q[4]);
        r->ri_inner->circlesect2(circle->circle, true, list.get());
        r->ri_inner->polysect2(box->polygon, true, list.get());
    }
    EXPECT_EQ(list->get_length(), 0);
}

}  // namespace ri_ray_test
