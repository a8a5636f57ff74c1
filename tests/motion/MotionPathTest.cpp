// Motion paths and the actuator that moves properties along them.

#include <gtest/gtest.h>

#include <cmath>

#include "core/Record.h"
#include "motion/Animator.h"
#include "motion/ComponentPath.h"
#include "motion/LinearPath.h"
#include "motion/MotionPath.h"
#include "motion/easing/Linear.h"
#include "support/motion/TweenLibraryWorld.h"

namespace motion_path_test {

using motion::Animator;
using motion::ComponentPath;
using motion::MotionPath;
using testsupport::record;

// Builds a component of two straight segments: 0 to 100, then 100 to 300. The strengths set how
// the time is shared between them, not how far they go.
core::Ref<ComponentPath> twoLines(double firstStrength, double secondStrength) {
    auto component = core::make<ComponentPath>();
    component->addPath(core::make<motion::LinearPath>(100, firstStrength));
    component->addPath(core::make<motion::LinearPath>(300, secondStrength));
    return component;
}

// Each segment takes time in proportion to its strength, whatever its length, so the speed may
// change where two segments meet.
TEST(ComponentPathTest, TimeGoesByStrength) {
    auto even = twoLines(1, 1);
    struct Case {
        double k, value;
    };
    // With equal strengths each segment has half the time, so k = 0.75 is halfway from 100 to 300.
    // Past the end the last segment goes on: (1.01 - 0.5) / 0.5 = 1.02, and 100 + 200 * 1.02 =
    // 304.
    for (const Case& c : {Case{0.25, 50}, Case{0.5, 100}, Case{0.75, 200}, Case{1, 300}, Case{1.01, 304}})
        EXPECT_DOUBLE_EQ(even->calculate(c.k), c.value) << c.k;
    // Of a total strength of 4 the first segment has 1, so at k = 0.25 it has just reached its
    // end.
    EXPECT_EQ(twoLines(1, 3)->calculate(0.25), 100) << "the first segment takes a quarter";
    // In doubles 0.1 + 0.2 comes out slightly above 0.3, so k = 1 may land a hair beyond the last
    // segment; it must still find that segment.
    EXPECT_NEAR(twoLines(0.1, 0.2)->calculate(1), 300, 1e-9) << "the rounded sum overshoots what is left";

    auto curve = core::make<ComponentPath>();
    curve->addPath(core::make<motion::BezierPath>(0, 100, 1));
    // The curve starts and ends at 0 with its control point at 100; at the middle the control
    // point weighs 2 * 0.5 * 0.5, giving 50.
    EXPECT_EQ(curve->calculate(0.5), 50);

    auto empty = core::make<ComponentPath>();
    empty->start = 7;
    // Without segments the end is the start, while calculate gives 0 and not 7.
    EXPECT_EQ(empty->get_end(), 7);
    EXPECT_EQ(empty->calculate(0.5), 0);
}

// A straight line has one direction, so its rotation is the same at both ends and in the middle.
TEST(ComponentPathTest, RotationFollowsTheDirectionOfTravel) {
    auto path = core::make<MotionPath>();
    path->line(100, 0);
    auto rotation = path->get_rotation();
    EXPECT_EQ(rotation, path->get_rotation()) << "made once";
    for (double k : {0.0, 0.5, 1.0}) EXPECT_EQ(rotation->calculate(k), 180) << k;
    EXPECT_EQ(rotation->get_end(), 180);
    // The offset is added to the angle as it is: 180 + 90 gives 270, with no wrap to -90.
    static_cast<motion::RotationPath&>(*rotation).offset = 90;
    EXPECT_EQ(rotation->calculate(0.5), 270);

    auto down = core::make<MotionPath>();
    down->line(0, 100);
    EXPECT_EQ(down->get_rotation()->calculate(0.5), -90);
}

class MotionPathActuatorTest : public ::testing::Test {
protected:
    testsupport::TweenLibraryWorld world;
};

// The path runs from 0 to 100 in x, but the target stands at 20 and is not moved to the path's
// start: halfway it is at 20 + 80 * 0.5 = 60.
TEST_F(MotionPathActuatorTest, PropertiesFollowTheirComponentsFromWhereTheyStand) {
    auto path = core::make<MotionPath>();
    path->line(100, 50);
    auto target = record({{"x", 20}, {"y", 0}});
    Animator::motionPath(target, 2, record({{"x", path->get_x()}, {"y", path->get_y()}, {"nothing", core::Value()}}))
        ->ease(motion::easing::Linear::get_easeNone());
    world.frameAt(1000);
    EXPECT_EQ(target->get("x").asFloat(), 60);
    EXPECT_EQ(target->get("y").asFloat(), 25);
    EXPECT_FALSE(target->has("nothing")) << "a field holding nothing is ignored";
    world.frameAt(2000);
    EXPECT_EQ(target->get("x").asFloat(), 100);

    auto applied = record({{"x", 0}});
    // With no duration the end of the path is written inside the call.
    Animator::motionPath(applied, 0, record({{"x", path->get_x()}}));
    EXPECT_EQ(applied->get("x").asFloat(), 100);
}

// A quarter of the first lap gives 2.5, written as 3. The second lap runs backwards from 10, so a
// quarter into it the value is 7.5, written as 8.
TEST_F(MotionPathActuatorTest, SnappingAndAReflectedSecondLap) {
    auto path = core::make<MotionPath>();
    path->line(10, 0);
    auto target = record({{"x", 0}});
    Animator::motionPath(target, 1, record({{"x", path->get_x()}}))
        ->ease(motion::easing::Linear::get_easeNone())
        ->snapping()
        ->reflect()
        ->repeat(1);
    world.frameAt(250);
    EXPECT_EQ(target->get("x"), core::Value(3)) << "2.5 snapped";
    // This frame ends the first lap, and the second lap counts its time from here.
    world.frameAt(1000);
    world.frameAt(1250);
    EXPECT_EQ(target->get("x"), core::Value(8)) << "back from the end";
    world.frameAt(2000);
    EXPECT_EQ(target->get("x"), core::Value(0));
    EXPECT_TRUE(Animator::targetLibraries.empty()) << "completed after the second lap";
}

// The wrong kind of field is noticed when the path is first used: inside the call for a zero
// duration, but at the first pass for a timed one.
TEST_F(MotionPathActuatorTest, AFieldThatIsNoComponentRaises) {
    auto target = record({{"x", 0}});
    EXPECT_THROW(Animator::motionPath(target, 0, record({{"x", 5}})), core::Error);
    Animator::motionPath(target, 1, record({{"x", 5}}));
    EXPECT_THROW(world.passAt(500), core::Error);
}

}  // namespace motion_path_test
