/*
 * Pins angle and velocity helpers to worked numbers: rotation about a pivot, reduction of angles,
 * headings, table building, coordinate conversion, the speed change of one frame and the steering
 * of a sprite. Rotation is checked at three levels that are compared with each other or with a
 * reference loop: the reduced angle, the bare offset and the point. The velocity tests depend on a
 * global frame time that their fixture sets and resets. Tests that count pooled points empty the
 * shared pool first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "orb/OrbG.h"
#include "orb/util/OrbAngle.h"
#include "orb/util/OrbVelocity.h"
#include "orb/util/TestSprite.h"

namespace orb_angle_velocity_test {

using orb::util::OrbAngle;
using orb::util::OrbPoint;
using orb::util::OrbVelocity;
using orbtest::TestSprite;

TEST(OrbAngle, RotatePointUsesTheFastApproximation) {
    struct Case {
        double x, y, angle, ex, ey;
    } cases[] = {
        {0, 10, 0, 0, -10},               // mirrored about the pivot's line
        {10, 0, 90, 0, 9.9999998958681},  // clockwise on screen
        {10, 0, 180, -9.9999998958681, -0.00000015},
    };
    for (const auto& c : cases) {
        auto p = OrbAngle::rotatePoint(c.x, c.y, 0, 0, c.angle);
        EXPECT_NEAR(p->x, c.ex, 1e-6) << c.angle;
        EXPECT_NEAR(p->y, c.ey, 1e-6) << c.angle;
    }
    // The sine estimate peaks just below 1.
    auto p = OrbAngle::rotatePoint(10, 0, 0, 0, -90);
    // The estimate differs from a true sine by about 1e-7 at this radius. The 1e-6 tolerance of
    // the table above would hide that, hence the tighter one here.
    EXPECT_NEAR(p->y, -10 * 0.9999999895868142, 1e-12);
    OrbPoint target;
    // A point passed in is filled and returned itself, so no other point is handed out.
    EXPECT_EQ(OrbAngle::rotatePoint(1, 1, 0, 0, 0, &target).get(), &target);
}

// Whole turns reduced one at a time, as the rotation did before it reduced
// in one step: the reference for finite angles.
double halfTurnByLoop(double angle) {
    // The sign flips first: 200 degrees becomes -200, one turn is added and 160 remains, in
    // radians. An infinite angle would never leave the loops below, so infinities are not compared
    // with this reference.
    double r = -(OrbAngle::PI / 180 * angle);
    while (r < -OrbAngle::PI) r = 2 * OrbAngle::PI + r;
    while (r > OrbAngle::PI) r = r - 2 * OrbAngle::PI;
    return r;
}

TEST(OrbAngle, AnglesAreReducedWithoutALoopByWholeTurns) {
    for (double angle : {0.0, 45.0, 180.0, -180.0, 359.0, 360.0, 540.0, -90.0, 725.0, -725.0, 3601.5, -98765.25}) {
        const double r = OrbAngle::negatedHalfTurnRadians(angle);
        // The loop rounds once per turn, and -98765.25 needs 274 turns taken off to leave 125.25
        // degrees, so the two agree closely but not to the bit.
        EXPECT_NEAR(r, halfTurnByLoop(angle), 1e-9) << angle;
        EXPECT_LE(std::fabs(r), OrbAngle::PI) << angle;
    }
    // Within one turn of the range the result is the loop's to the bit.
    for (double angle : {200.0, 359.0, -300.0, 539.0})
        EXPECT_EQ(OrbAngle::negatedHalfTurnRadians(angle), halfTurnByLoop(angle)) << angle;
    // Far out (a knight that turned for an hour) and beyond: no loop to run.
    EXPECT_NEAR(OrbAngle::negatedHalfTurnRadians(360.0 * 1e7 + 45), halfTurnByLoop(45), 1e-6);
    for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        // The calls must return at all, and the NaN must reach both coordinates instead of turning
        // into a plausible position.
        EXPECT_TRUE(std::isnan(OrbAngle::negatedHalfTurnRadians(bad)));
        const OrbAngle::Turned turned = OrbAngle::rotateOffset(5, 0, 100, 50, bad);
        EXPECT_TRUE(std::isnan(turned.x) && std::isnan(turned.y));
    }
}

TEST(OrbAngle, RotateOffsetIsRotatePointWithoutAPoint) {
    for (double angle : {0.0, 45.0, 90.0, 725.0, -30.0}) {
        auto p = OrbAngle::rotatePoint(107, 46, 100, 50, angle);
        // The same input in another form: (107, 46) lies (7, -4) from the pivot (100, 50). The
        // results are compared exactly, so both must do the same arithmetic.
        const OrbAngle::Turned turned = OrbAngle::rotateOffset(7, -4, 100, 50, angle);
        EXPECT_EQ(p->x, turned.x) << angle;
        EXPECT_EQ(p->y, turned.y) << angle;
    }
}

TEST(OrbAngle, GetAngleInCompassDegrees) {
    struct Case {
        // Up, which is negative y, counts as 0 and degrees grow clockwise. The left side is
        // negative, so down-left is -135 and not 225. Coinciding points give 0.
        double x, y, expected;
    } cases[] = {{0, -1, 0}, {1, 0, 90}, {0, 1, 180}, {-1, 0, -90}, {1, -1, 45}, {-1, 1, -135}, {0, 0, 0}};
    for (const auto& c : cases) {
        OrbPoint from(0, 0), to(c.x, c.y);
        EXPECT_NEAR(OrbAngle::getAngle(from, to), c.expected, 1e-9) << c.x << "," << c.y;
    }
    OrbPoint::_pool.clear();
    OrbAngle::getAngle(*OrbPoint::weak(1, 1), *OrbPoint::weak(1, 1));
    // Both weak arguments went back to the pool, which was emptied just before.
    EXPECT_EQ(OrbPoint::_pool.get_length(), 2);
}

TEST(OrbAngle, LimitsTablesAndCoordinates) {
    EXPECT_EQ(OrbAngle::wrapAngle(181), -180);
    // An angle past one end jumps to the opposite limit and the excess is lost: 270 gives -180,
    // not -90. The limits themselves stay as they are.
    EXPECT_EQ(OrbAngle::wrapAngle(270), -180);
    EXPECT_EQ(OrbAngle::wrapAngle(-180), -180);
    EXPECT_EQ(OrbAngle::wrapAngle(-181), 180);
    // The limits are crossed, with 10 as the lower and 0 as the upper. -5 is not above 0 but is
    // below 10, so it becomes 10; 5 is above 0, and the upper limit decides.
    EXPECT_EQ(OrbAngle::angleLimit(-5, 10, 0), 10);
    EXPECT_EQ(OrbAngle::angleLimit(5, 10, 0), 0);

    OrbAngle::sinCosGenerator(4);
    auto firstSin = OrbAngle::sinTable;
    ASSERT_EQ(OrbAngle::sinTable.size(), 4u);
    ASSERT_EQ(OrbAngle::cosTable.size(), 4u);
    double f = M_PI / 4;
    EXPECT_DOUBLE_EQ(OrbAngle::cosTable[0], 1 - f * 1);
    // Both values start from 1 and the cosine is stepped first; the sine then uses the new cosine.
    // With f about 0.7854 that gives 0.2146 and 1.1685.
    EXPECT_DOUBLE_EQ(OrbAngle::sinTable[0], 1 + f * (1 - f));
    OrbAngle::sinCosGenerator(0);
    EXPECT_TRUE(OrbAngle::sinTable.empty() && OrbAngle::cosTable.empty());

    auto cartesian = OrbAngle::getCartesianCoords(2, 90);
    EXPECT_NEAR(cartesian->x, 0, 1e-15);
    EXPECT_EQ(cartesian->y, 2);
    // The returned point carries the radius in x and the angle in degrees in y.
    auto polar = OrbAngle::getPolarCoords(0, -3);
    EXPECT_EQ(polar->x, 3);
    EXPECT_DOUBLE_EQ(polar->y, -90);

    TestSprite a(0, 0, 1, 1), b(0, 5, 1, 1);
    // Straight down is 90 here, measured from the positive x axis, whereas getAngle calls the same
    // direction 180.
    EXPECT_DOUBLE_EQ(OrbAngle::angleBetween(a, b, true), 90);
    EXPECT_DOUBLE_EQ(OrbAngle::angleBetweenPoint(a, OrbPoint(0, 1), false), M_PI);
    EXPECT_DOUBLE_EQ(OrbAngle::get_TO_DEG() * OrbAngle::get_TO_RAD(), 1);
}

class OrbVelocityTest : public ::testing::Test {
protected:
    // At 0.016 seconds a frame, a drag of 400 takes off 6.4 and an acceleration of 1000 adds 16.
    void SetUp() override { orb::OrbG::elapsed = 0.016; }
    void TearDown() override { orb::OrbG::elapsed = 0; }
};

TEST_F(OrbVelocityTest, ComputeVelocitySteps) {
    struct Case {
        // Drag takes 100 to 93.6 but stops 5 at 0, since 6.4 would carry it past. 190 rises to 206
        // and is cut to 200. A max of 0 means no limit, so 250 stays.
        double velocity, acceleration, drag, max, expected;
    } cases[] = {
        {100, 0, 400, 0, 93.6},  {5, 0, 400, 0, 0},          {-5, 0, 400, 0, 0},
        {0, 0, 400, 0, 0},       {190, 1000, 400, 200, 200},  // acceleration wins over drag, then the limit
        {-250, 0, 0, 200, -200}, {250, 0, 0, 0, 250},        {-100, 0, 400, 0, -93.6},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(OrbVelocity::computeVelocity(c.velocity, c.acceleration, c.drag, c.max), c.expected)
            << c.velocity << " " << c.acceleration << " " << c.drag << " " << c.max;
    EXPECT_TRUE(std::isnan(OrbVelocity::computeVelocity(1, std::nan(""), 0, 0))) << "NaN counts as not 0";
}

TEST_F(OrbVelocityTest, HeadingForTargets) {
    TestSprite source(0, 0);
    OrbPoint::_pool.clear();
    OrbVelocity::moveTowardsPoint(source, *OrbPoint::weak(101, 0), 60, 500);
    // The time of 500 milliseconds overrides the speed of 60: 101 pixels in half a second is 202
    // per second.
    EXPECT_DOUBLE_EQ(source.velocity->x, 202);
    EXPECT_EQ(OrbPoint::_pool.get_length(), 1) << "the weak target came back once";
    OrbVelocity::moveTowardsPoint(source, *OrbPoint::weak(0, 101));
    EXPECT_NEAR(source.velocity->x, 0, 1e-12);
    // With neither speed nor time given, the default speed of 60 applies.
    EXPECT_DOUBLE_EQ(source.velocity->y, 60);

    TestSprite dest(0, -10);
    OrbVelocity::accelerateTowardsObject(source, dest, 50, 7, 8);
    // The velocity of 60 left by the previous call is cleared, so the sprite starts from rest and
    // only the acceleration points at the target.
    EXPECT_EQ(source.velocity->x, 0);
    EXPECT_EQ(source.velocity->y, 0);
    EXPECT_DOUBLE_EQ(source.acceleration->y, -50);
    EXPECT_EQ(source.maxVelocity->x, 7);
    EXPECT_EQ(source.maxVelocity->y, 8);
}

TEST_F(OrbVelocityTest, VectorsFromFacing) {
    TestSprite s;
    struct Case {
        int32_t facing;
        double ex, ey;
    } cases[] = {{TestSprite::LEFT, -10, 0},
                 {TestSprite::RIGHT, 10, 0},
                 {TestSprite::UP, 0, -10},
                 {TestSprite::DOWN, 0, 10},
                 {TestSprite::LEFT | TestSprite::UP, 10, 0}};
    for (const auto& c : cases) {
        s.facing = c.facing;
        auto v = OrbVelocity::velocityFromFacing(s, 10);
        EXPECT_NEAR(v->x, c.ex, 1e-12) << c.facing;
        EXPECT_NEAR(v->y, c.ey, 1e-12) << c.facing;
    }
}

}  // namespace orb_angle_velocity_test
