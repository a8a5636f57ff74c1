/*
 * Checks how a circle derives its mass, drag, sweep and box values from a radius and a centre
 * given in body coordinates. The tests build a public Circle and reach through ri_inner_zn to the
 * inner object that holds the cached fields and their zip_ flags. A true zip_ flag marks a cached
 * value as stale, so the matching validate_ call has to come before the field is read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "rigid/Config.h"
#include "rigid/geom/Mat23.h"
#include "rigid/shape/Circle.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace ri_circle_test {

using rigid::geom::Vec2;
using rigid::shape::Circle;
using rigid_impl::shape::RI_Circle;

class RI_CircleTest : public testsupport::FreshPhysics {
protected:
    static core::Ref<Circle> circle(double r, double cx = 0, double cy = 0) {
        return core::make<Circle>(r, Vec2::weak(cx, cy));
    }
};

struct CircleCase {
    double r, cx, cy;
    double area, inertia, sweepRadius, sweepCoef, angDrag;
};

TEST_F(RI_CircleTest, MassDragAndSweepFollowTheRadiusAndCentre) {
    constexpr double pi = 3.141592653589793;
    // Inertia is per unit mass about the body origin, r * r / 2 plus the squared centre distance:
    // radius 1 at (3, 4) gives 0.5 + 25 = 25.5. The sweep coefficient is that distance, 5, and the
    // sweep radius adds r to make 6. The last drag expression also fits the second row: (75 + 3 *
    // 2.5) / 3 = 27.5.
    const CircleCase cases[] = {
        {2, 0, 0, 4 * pi, 2, 2, 0, 5},
        {1, 1, 0, pi, 1.5, 2, 1, 27.5},
        {10, 0, 0, 100 * pi, 50, 10, 0, 5},
        {1, 3, 4, pi, 25.5, 6, 5, ((1.5 * 50 * 25) + (2 + 25) * 2.5) / (2 * (0.5 + 25))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "r " << c.r << " centre " << c.cx << "," << c.cy);
        auto shape = circle(c.r, c.cx, c.cy);
        RI_Circle& t = *shape->ri_inner_zn;
        t.validate_area_inertia();
        t.validate_sweepRadius();
        t.validate_angDrag();
        EXPECT_DOUBLE_EQ(t.area, c.area);
        EXPECT_DOUBLE_EQ(t.inertia, c.inertia);
        EXPECT_DOUBLE_EQ(t.sweepRadius, c.sweepRadius);
        EXPECT_DOUBLE_EQ(t.sweepCoef, c.sweepCoef);
        EXPECT_DOUBLE_EQ(t.angDrag, c.angDrag);
    }
}

TEST_F(RI_CircleTest, ARadiusZeroAtTheOriginHasNoDefinedDrag) {
    auto shape = circle(0);
    // Radius and centre distance are both 0, so the drag comes out as 0 divided by 0, which is NaN
    // and not 0.
    shape->ri_inner_zn->validate_angDrag();
    EXPECT_TRUE(std::isnan(shape->ri_inner_zn->angDrag));
}

TEST_F(RI_CircleTest, BoxFollowsTheBodysPoseAndTheForcedBoxUsesItAsItStands) {
    auto shape = circle(1);
    auto body = testsupport::bodyWith(shape, 10, 5);
    body->set_rotation(1.3);
    RI_Circle& t = *shape->ri_inner_zn;
    t.validate_aabb();
    EXPECT_DOUBLE_EQ(t.aabb->minx, 9);
    EXPECT_DOUBLE_EQ(t.aabb->miny, 4);
    EXPECT_DOUBLE_EQ(t.aabb->maxx, 11);
    EXPECT_DOUBLE_EQ(t.aabb->maxy, 6);

    // The forced box reads the pose without validating the axis.
    auto off = circle(1, 1, 0);
    auto other = testsupport::bodyWith(off, 0, 0);
    other->ri_inner->rot = 3.141592653589793 / 2;  // the axis is left stale on purpose
    // With a fresh axis the centre (1, 0) would land on (0, 1); staying at (1, 0) shows that the
    // old axis was used.
    off->ri_inner_zn->_force_validate_aabb();
    EXPECT_DOUBLE_EQ(off->ri_inner_zn->worldCOMx, 1);
    EXPECT_DOUBLE_EQ(off->ri_inner_zn->worldCOMy, 0);
}

TEST_F(RI_CircleTest, TransformsMoveTheCentreAndScaleTheRadius) {
    auto shape = circle(1, 1, 1);
    RI_Circle& t = *shape->ri_inner_zn;
    // The radius is scaled by the mean of the absolute factors, (2 + 4) / 2 = 3, while the centre
    // keeps the sign of each.
    t.scale_(2, -4);
    EXPECT_DOUBLE_EQ(t.radius, 3);
    EXPECT_DOUBLE_EQ(t.localCOMx, 2);
    EXPECT_DOUBLE_EQ(t.localCOMy, -4);

    t.translate_(1, 1);
    EXPECT_DOUBLE_EQ(t.localCOMx, 3);
    EXPECT_DOUBLE_EQ(t.localCOMy, -3);

    // The arguments are sine, then cosine, so (x, y) becomes (-y, x) and (3, -3) goes to (3, 3).
    t.rotate_(1, 0);  // a quarter turn
    EXPECT_DOUBLE_EQ(t.localCOMx, 3);
    EXPECT_DOUBLE_EQ(t.localCOMy, 3);

    // The centre's x becomes -3 + 5 = 2; mirroring leaves the radius alone.
    auto reflection = core::make<rigid::geom::Mat23>(-1, 0, 0, 1, 5, 0);
    t.transform_(*reflection);
    EXPECT_DOUBLE_EQ(t.radius, 3);
    EXPECT_DOUBLE_EQ(t.localCOMx, 2);
    EXPECT_DOUBLE_EQ(t.localCOMy, 3);
}

TEST_F(RI_CircleTest, RotatingACircleOnTheOriginChangesNothingAndMarksNothing) {
    auto shape = circle(2);
    RI_Circle& t = *shape->ri_inner_zn;
    // The flags are cleared first, so that one set by the rotation would show.
    t.validate_area_inertia();
    t.validate_sweepRadius();
    t.validate_angDrag();
    t.rotate_(0.5, std::sqrt(0.75));
    EXPECT_FALSE(t.zip_area_inertia || t.zip_sweepRadius || t.zip_angDrag || t.zip_localCOM);
    EXPECT_EQ(t.localCOMx, 0);
    EXPECT_EQ(t.localCOMy, 0);
}

TEST_F(RI_CircleTest, ACopyHasTheSameRadiusAndAValidCentre) {
    auto shape = circle(3, 1, 2);
    auto copy = core::ref_cast<Circle>(shape->copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->get_radius(), 3);
    EXPECT_FALSE(copy->ri_inner_zn->zip_localCOM);
    EXPECT_EQ(copy->ri_inner_zn->localCOMx, 1);
    EXPECT_EQ(copy->ri_inner_zn->localCOMy, 2);
}

}  // namespace ri_circle_test
