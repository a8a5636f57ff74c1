/*
 * Checks rays and the results of casting them: points and boxes along a ray, the origin and
 * direction vectors it exposes as views, and the pooled result objects. A ray keeps the direction
 * as given and works out what it derives from it on demand, so setting a direction marks the
 * derived values stale. Weak vectors are released by the call that takes them, while views and a
 * result's normal cannot be disposed by the caller. Results come from internal calls only, and
 * disposing one returns it to a pool for the next hit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "rigid/geom/AABB.h"
#include "rigid/geom/ConvexResult.h"
#include "rigid/geom/ConvexResultList.h"
#include "rigid/geom/Ray.h"
#include "rigid/geom/RayResult.h"
#include "rigid/geom/RayResultList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/shape/Circle.h"
#include "rigid_impl/geom/RI_ConvexRayResult.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "support/ErrorExpectations.h"
#include "support/FreshPhysics.h"
#include "support/NarrowScene.h"

namespace ray_test {

using rigid::geom::ConvexResult;
using rigid::geom::Ray;
using rigid::geom::RayResult;
using rigid::geom::Vec2;
using rigid_impl::geom::RI_ConvexRayResult;

constexpr double kUnbounded = std::numeric_limits<double>::infinity();

// Supplies a scene for the circles that rays are cast at. The scene is a member, so the shapes
// that results refer to stay reachable through a whole test.
class RayTest : public testsupport::FreshPhysics {
protected:
    // The exit hit of a ray from the centre of a circle of that radius.
    core::Ref<RayResult> exitHit(double radius) {
        auto* circle = scene.circle(radius, 0, 0)->circle;
        auto r = core::make<Ray>(Vec2::weak(0, 0), Vec2::weak(1, 0));
        // The inner ray is called directly here, so the values derived from the direction are
        // brought up to date first.
        r->ri_inner->validate_dir();
        // The ray starts at the centre, so it meets the circle only on the way out, at a distance
        // equal to the radius.
        return r->ri_inner->circlesect(circle, true, kUnbounded);
    }

    testsupport::NarrowScene scene;
};

TEST_F(RayTest, ARayKeepsTheDirectionGivenAndMeasuresAlongItsUnitDirection) {
    auto r = core::make<Ray>(Vec2::weak(0, 0), Vec2::weak(3, 4));
    EXPECT_EQ(r->get_direction()->get_x(), 3);
    EXPECT_EQ(r->get_direction()->get_y(), 4);
    EXPECT_EQ(r->get_maxDistance(), kUnbounded);
    // The unit direction is (0.6, 0.8), so 5 along it is (3, 4). Scaling the given direction
    // instead would give (15, 20).
    auto p = r->at(5);
    EXPECT_DOUBLE_EQ(p->get_x(), 3);
    EXPECT_DOUBLE_EQ(p->get_y(), 4);
    EXPECT_FALSE(p->ri_inner->weak);
    EXPECT_TRUE(r->at(1, true)->ri_inner->weak);
    // Moving the origin moves every point at once.
    r->get_origin()->setxy(1, 1);
    EXPECT_DOUBLE_EQ(r->at(5)->get_x(), 4);
    EXPECT_EQ(r->get_userData(), r->get_userData());
}

TEST_F(RayTest, BoxesAroundBoundedAndUnboundedRays) {
    struct Case {
        double dx, dy, maxdist;
        double x, y, width, height;
    };
    // The first ray ends at 10 * (0.6, 0.8) = (6, 8). An unbounded ray along x must keep a height
    // of exactly 0, although 0 times infinity is NaN. The last one runs to minus infinity on both
    // axes, so the box's corner is infinite as well as its size.
    const Case cases[] = {
        {3, 4, 10, 0, 0, 6, 8},
        {1, 0, kUnbounded, 0, 0, kUnbounded, 0},
        {-1, -1, kUnbounded, -kUnbounded, -kUnbounded, kUnbounded, kUnbounded},
    };
    for (const Case& c : cases) {
        auto r = core::make<Ray>(Vec2::weak(0, 0), Vec2::weak(c.dx, c.dy));
        r->set_maxDistance(c.maxdist);
        auto box = r->aabb();
        EXPECT_EQ(box->get_x(), c.x);
        EXPECT_EQ(box->get_y(), c.y);
        EXPECT_DOUBLE_EQ(box->get_width(), c.width);
        EXPECT_DOUBLE_EQ(box->get_height(), c.height);
        EXPECT_NE(box, r->aabb());  // a new box every time
    }
}

TEST_F(RayTest, AZeroDirectionGivesNaNPoints) {
    auto r = core::make<Ray>(Vec2::weak(1, 2), Vec2::weak(0, 0));
    auto p = r->at(1);
    // A direction of length 0 has no unit vector, and no error is raised for it. NaN is unequal
    // even to itself, hence isnan and not a comparison.
    EXPECT_TRUE(std::isnan(p->get_x()) && std::isnan(p->get_y()));
}

TEST_F(RayTest, SettingTheViewsCopiesValuesAndReleasesWeakOnes) {
    auto r = core::make<Ray>(Vec2::weak(0, 0), Vec2::weak(1, 0));
    r->ri_inner->validate_dir();
    auto weak = Vec2::weak(0, 2);
    // The setter returns the ray's own view, not the vector passed in, which loses its inner
    // object on release.
    EXPECT_EQ(r->set_direction(weak), r->get_direction());
    EXPECT_FALSE(weak->ri_inner);
    // The new unit direction is (0, 1). A stale (1, 0) would leave y at 0.
    EXPECT_DOUBLE_EQ(r->at(2)->get_y(), 2);
    // The same value again still leaves the direction to be worked out.
    r->ri_inner->validate_dir();
    r->set_direction(Vec2::weak(0, 2));
    EXPECT_TRUE(r->ri_inner->zip_dir);
    r->set_origin(Vec2::weak(5, 5));
    EXPECT_EQ(r->ri_inner->originx, 5);
    // One weak vector given for both arguments is read twice, released once.
    auto both = Vec2::weak(2, 2);
    auto twice = core::make<Ray>(both, both);
    EXPECT_FALSE(both->ri_inner);
    EXPECT_EQ(twice->get_origin()->get_x(), 2);
    EXPECT_EQ(twice->get_direction()->get_y(), 2);
}

TEST_F(RayTest, TheViewsBelongToTheRayWhileItLives) {
    auto r = core::make<Ray>(Vec2::weak(1, 2), Vec2::weak(1, 0));
    core::Ref<Vec2> origin = r->get_origin();
    testsupport::expectErrorWith([&] { origin->dispose(); }, {"belongs"});
    // Dropping the last reference to the ray frees the view that origin still holds, so the later
    // dispose is allowed.
    r = nullptr;
    origin->set_x(7);  // a vector of its own now
    EXPECT_EQ(origin->get_x(), 7);
    origin->dispose();
}

TEST_F(RayTest, SegmentsAndCopies) {
    auto start = Vec2::weak(1, 1);
    auto end = Vec2::weak(4, 5);
    // The direction is end - start = (3, 4), not normalised, and the maximum distance is its
    // length, 5.
    auto r = Ray::fromSegment(start, end);
    EXPECT_FALSE(start->ri_inner);
    EXPECT_FALSE(end->ri_inner);
    EXPECT_EQ(r->get_origin()->get_x(), 1);
    EXPECT_EQ(r->get_origin()->get_y(), 1);
    EXPECT_EQ(r->get_direction()->get_x(), 3);
    EXPECT_EQ(r->get_direction()->get_y(), 4);
    EXPECT_EQ(r->get_maxDistance(), 5);
    r->get_userData()->set("tag", core::Value(1));
    auto c = r->copy();
    EXPECT_NE(c->get_origin(), r->get_origin());
    EXPECT_EQ(c->get_origin()->get_y(), 1);
    EXPECT_EQ(c->get_direction()->get_x(), 3);
    EXPECT_EQ(c->get_maxDistance(), 5);
    // The user data stays behind: a copy starts without the tag set on the source.
    EXPECT_FALSE(c->get_userData()->has("tag"));
}

TEST_F(RayTest, NullOrDisposedVectorsAreRefused) {
    testsupport::expectErrorWith([&] { core::make<Ray>(nullptr, Vec2::weak(1, 0)); }, {"Ray", "null"});
    auto origin = Vec2::get(0, 0);
    auto gone = Vec2::get(1, 1);
    gone->dispose();  // nothing takes it from the pool before the call
    testsupport::expectErrorWith([&] { core::make<Ray>(origin, gone); }, {"Ray", "disposed"});
    auto r = core::make<Ray>(Vec2::weak(0, 0), Vec2::weak(1, 0));
    testsupport::expectErrorWith([&] { r->set_origin(nullptr); }, {"Ray::origin"});
    testsupport::expectErrorWith([&] { Ray::fromSegment(Vec2::weak(0, 0), nullptr); }, {"fromSegment"});
}

TEST_F(RayTest, ResultsPrintTheirShapeAndNumbers) {
    auto hit = exitHit(2.5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->toString(), "{ shape: " + hit->get_shape()->toString() + " distance: 2.5 ?inner: true }");
    // rfind from position 0 equals 0 only when the text starts with the prefix; the number after
    // it is left open.
    EXPECT_EQ(hit->get_shape()->toString().rfind("Circle#", 0), 0u);
    // The second vector is the position, as the y of 3 below shows.
    auto convex = RI_ConvexRayResult::getConvex(Vec2::get(0, 1), Vec2::get(2, 3), 1.0 / 3, hit->get_shape());
    EXPECT_EQ(convex->toString(), "{ shape: " + hit->get_shape()->toString() + " toi: 0.3333333333 }");
    EXPECT_EQ(convex->get_position()->get_y(), 3);
    EXPECT_EQ(convex->get_toi(), 1.0 / 3);
    EXPECT_FALSE(convex->ri_inner->inner);
}

TEST_F(RayTest, DisposedResultsAreHandedOutAgainAndCannotBeUsed) {
    auto first = exitHit(2);
    RayResult* same = first.get();
    // A separate reference to the normal lets the test see what happens to it once the result is
    // disposed.
    core::Ref<Vec2> normal = first->get_normal();
    testsupport::expectErrorWith([&] { normal->dispose(); }, {"belongs"});
    first->dispose();
    EXPECT_FALSE(normal->ri_inner);  // back in the vector pool
    testsupport::expectErrorWith([&] { first->get_distance(); }, {"RayResult::distance", "disposed"});
    testsupport::expectErrorWith([&] { first->get_normal(); }, {"disposed"});
    testsupport::expectErrorWith([&] { first->dispose(); },
                                 {"This object has been disposed already and cannot be disposed again"});
    // Printing still works on a disposed result: the shape and distance are cleared, but the inner
    // flag keeps its last value.
    EXPECT_EQ(first->toString(), "{ shape: null distance: 0 ?inner: true }");
    first = nullptr;  // the pool keeps it
    auto again = exitHit(3);
    // Comparing with the raw pointer is meaningful because the pool kept the object alive after
    // the last reference went.
    EXPECT_EQ(again.get(), same);
    EXPECT_EQ(again->get_distance(), 3);
    EXPECT_TRUE(again->get_normal()->ri_inner);

    auto convex = RI_ConvexRayResult::getConvex(Vec2::get(0, 1), Vec2::get(2, 3), 0.5, nullptr);
    ConvexResult* convexSame = convex.get();
    convex->dispose();
    testsupport::expectErrorWith([&] { convex->get_position(); }, {"ConvexResult::position", "disposed"});
    testsupport::expectErrorWith([&] { convex->dispose(); }, {"disposed already"});
    convex = nullptr;
    EXPECT_EQ(RI_ConvexRayResult::getConvex(Vec2::get(0, 1), Vec2::get(0, 0), 0.25, nullptr).get(), convexSame);
    // Each kind has its own pool: a disposed ray result is no convex result.
    again->dispose();
    auto fresh = RI_ConvexRayResult::getConvex(Vec2::get(0, 1), Vec2::get(0, 0), 0.25, nullptr);
    // The address of same cannot have been reused, since again still holds that object. The types
    // differ, so both are compared as void pointers.
    EXPECT_NE(static_cast<void*>(fresh.get()), static_cast<void*>(same));
}

TEST_F(RayTest, ProgramsCannotMakeResults) {
    // The type can be named in make, but the constructor throws; results come from internal
    // factories such as getConvex.
    testsupport::expectErrorWith([] { core::make<RayResult>(); }, {"RayResult", "cannot be made"});
    testsupport::expectErrorWith([] { core::make<ConvexResult>(); }, {"ConvexResult", "cannot be made"});
}

TEST_F(RayTest, ResultListsHoldTheResultsThemselvesAndCopyDeepAsNulls) {
    auto hit = exitHit(1);
    auto list = core::make<rigid::geom::RayResultList>();
    list->push(hit);
    // Result lists accept null entries.
    list->push(nullptr);
    EXPECT_EQ(list->at(0), hit);
    EXPECT_FALSE(list->at(1));
    // A deep copy keeps the length but puts null in place of each result, while a shallow copy
    // shares the results.
    auto deep = list->copy(true);
    EXPECT_EQ(deep->get_length(), 2);
    EXPECT_FALSE(deep->at(0));
    EXPECT_EQ(list->copy()->at(0), hit);
    auto convexes = core::make<rigid::geom::ConvexResultList>();
    EXPECT_TRUE(convexes->push(nullptr));
    EXPECT_EQ(convexes->toString(), "[NULL]");
}

}  // namespace ray_test
