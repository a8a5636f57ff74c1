// The engine's motion tweens: lines, curves, circles and paths.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/Error.h"
#include "orb/OrbCamera.h"
#include "orb/OrbObject.h"
#include "orb/tweens/OrbTween.h"
#include "orb/tweens/motion/CircularMotion.h"
#include "orb/tweens/motion/CubicMotion.h"
#include "orb/tweens/motion/LinearMotion.h"
#include "orb/tweens/motion/LinearPath.h"
#include "orb/tweens/motion/QuadMotion.h"
#include "orb/tweens/motion/QuadPath.h"
#include "orb/util/OrbPoint.h"
#include "support/orb/EngineTweenFixture.h"
#include "support/orb/SpriteScene.h"

namespace motion_tween_test {

using orb::OrbObject;
using orb::tweens::OrbTween;
using orb::tweens::TweenOptions;
using orb::util::OrbPoint;

// Tests here run a motion on the shared object, advance it by seconds and compare the tween's own
// x and y with the object's, since the two can differ by one update.
class MotionTweenTest : public testsupport::EngineTweenFixture {
protected:
    orbscene::EngineSetup engine{640, 360};
    // Declared after the engine setup, so it is constructed once the engine is up and released
    // before the engine goes down.
    core::Ref<OrbObject> object = core::make<OrbObject>();

    static core::Ref<TweenOptions> typed(int32_t type) {
        auto o = core::make<TweenOptions>();
        o->type = type;
        return o;
    }
    static std::vector<core::Ref<OrbPoint>> points(std::initializer_list<std::pair<double, double>> xy) {
        std::vector<core::Ref<OrbPoint>> list;
        for (const auto& p : xy) list.push_back(core::make<OrbPoint>(p.first, p.second));
        return list;
    }
    // Steps the tween to the given share of its one-second run.
    void stepTo(double scale) {
        // Before the first call the position is NaN and counts as 0, so stepTo(0.25) followed by
        // stepTo(0.5) advances 0.25 s twice. The shares are absolute; the fixture's step takes a
        // difference.
        const double now = std::isnan(_at) ? 0 : _at;
        step(scale - now);
        _at = scale;
    }

private:
    // Nothing resets this when the manager is cleared. A second tween in the same test must
    // therefore be advanced with step(), because stepTo() would go on counting from the first one.
    double _at = std::nan("");
};

TEST_F(MotionTweenTest, ALineBySpeedAndTheObjectOneUpdateBehind) {
    // With the last argument false the number before it is a speed: the line is sqrt(30² + 40²) =
    // 50 long, and 50 / 10 gives 5 seconds.
    auto bySpeed = OrbTween::linearMotion(object.get(), 0, 0, 30, 40, 10, false);
    EXPECT_EQ(bySpeed->duration, 5);
    EXPECT_EQ(bySpeed->get_distance(), 50);
    EXPECT_TRUE(object->immovable);
    manager->clear();

    OrbTween::linearMotion(object.get(), 0, 0, 100, 50, 1);
    stepTo(0.25);
    stepTo(0.5);
    // The tween itself is at the middle by now, but the object still shows the point for 0.25: 100
    // * 0.25 = 25 and 50 * 0.25 = 12.5.
    EXPECT_EQ(object->x, 25) << "placed at the point of the update before";
    EXPECT_EQ(object->y, 12.5);
    stepTo(1);
    EXPECT_EQ(object->x, 100) << "the finishing update places it at the end";
    EXPECT_EQ(object->y, 50);

    auto back = core::make<OrbObject>();
    // PERSIST is passed along with BACKWARD so that the tween stays listed after its run. The run
    // goes from (100, 50) to (0, 0).
    OrbTween::linearMotion(back.get(), 0, 0, 100, 50, 1, true, typed(OrbTween::PERSIST | OrbTween::BACKWARD));
    step(1);
    EXPECT_EQ(back->x, 0) << "backward ends at the start";
    EXPECT_EQ(back->y, 0);
}

TEST_F(MotionTweenTest, ACourseOfNoLengthFinishesAfterItsDurationEvenInItsDelay) {
    auto options = typed(OrbTween::PERSIST);
    options->startDelay = 5;
    // Start and end are the same point, so there is no distance to cover. The run ends after its 1
    // s duration, where a delay of 5 s would otherwise put the end at 6 s.
    auto still = OrbTween::linearMotion(object.get(), 3, 3, 3, 3, 1, true, options);
    step(0.5);
    EXPECT_FALSE(still->finished);
    step(0.5);
    EXPECT_TRUE(still->finished) << "counted without the delay";
}

TEST_F(MotionTweenTest, AQuadraticCurveAndItsLength) {
    // At the middle the three points weigh 1/4, 1/2 and 1/4, so x = 0.5 * 50 + 0.25 * 100 = 50 and
    // y = 0.5 * 100 = 50.
    auto curve = OrbTween::quadMotion(object.get(), 0, 0, 50, 100, 100, 0, 1);
    EXPECT_NEAR(curve->get_distance(), 147.894, 5e-4);
    const double length = curve->get_distance();
    stepTo(0.5);
    EXPECT_EQ(curve->x, 50);
    EXPECT_EQ(curve->y, 50);
    EXPECT_EQ(curve->get_distance(), length) << "cached until the next setMotion";

    // Here 0 - 2 * 50 + 100 is 0, the case in which the closed formula for the length of a
    // quadratic curve divides by zero. The length has to come out as the plain 100, and 100 / 25
    // gives 4 seconds.
    auto bySpeed = OrbTween::quadMotion(object.get(), 0, 0, 50, 0, 100, 0, 25, false);
    EXPECT_DOUBLE_EQ(bySpeed->get_distance(), 100) << "a control point midway: the straight length";
    EXPECT_DOUBLE_EQ(bySpeed->duration, 4);
    // With both ends at 0 and the control point at 100, x is 200 * t * (1 - t), which peaks at 50.
    // All points lie on one line, another degenerate case for the length formula, hence the check
    // for a finite result and the wide tolerance.
    auto doubling = OrbTween::quadMotion(object.get(), 0, 0, 100, 0, 0, 0, 1);
    EXPECT_TRUE(std::isfinite(doubling->get_distance()));
    EXPECT_NEAR(doubling->get_distance(), 100, 1) << "out to 50 and back";
}

TEST_F(MotionTweenTest, ACubicCurve) {
    // At the middle the weights are 1/8, 3/8, 3/8 and 1/8: x = 37.5 + 12.5 = 50 and y = 37.5 +
    // 37.5 = 75.
    auto curve = OrbTween::cubicMotion(object.get(), 0, 0, 0, 100, 100, 100, 100, 0, 1);
    stepTo(0.5);
    EXPECT_EQ(curve->x, 50);
    EXPECT_EQ(curve->y, 75);
    stepTo(1);
    EXPECT_EQ(object->x, 100);
    EXPECT_EQ(object->y, 0);

    // Progress along this curve is not even, so x at a quarter of the run is left open. Only the
    // ratio y = x / 2 is checked, which holds at any point of the segment.
    auto straight = OrbTween::cubicMotion(object.get(), 0, 0, 0, 0, 80, 40, 80, 40, 1);
    step(0.25);
    EXPECT_NEAR(straight->y, straight->x / 2, 1e-12) << "control points on the ends give the segment";
}

TEST_F(MotionTweenTest, ACircleClockwiseAndCounterClockwise) {
    struct Case {
        double angle;
        bool clockwise;
        double scale, x, y;
    };
    // Since y grows downwards, a clockwise quarter turn from (150, 100) arrives at (100, 150),
    // below the centre, and a start angle of 90 lies above it at (100, 50).
    const Case cases[] = {
        {0, true, 0, 150, 100}, {0, true, 0.25, 100, 150}, {0, true, 0.5, 50, 100},
        {90, true, 0, 100, 50}, {0, false, 0.25, 100, 50},
    };
    for (const Case& c : cases) {
        manager->clear();
        auto circle = OrbTween::circularMotion(object.get(), 100, 100, 50, c.angle, c.clockwise, 1);
        // Cases with scale 0 are not stepped at all, so they check that creating the motion
        // already puts the tween on its start point.
        if (c.scale > 0) step(c.scale);
        EXPECT_NEAR(circle->x, c.x, 1e-9) << c.angle << " " << c.clockwise << " " << c.scale;
        EXPECT_NEAR(circle->y, c.y, 1e-9);
        // _angleFinish is the sweep added to the start angle, not the angle at which the motion
        // ends.
        EXPECT_EQ(circle->angle, circle->_angleStart + circle->_angleFinish * circle->scale);
    }
    manager->clear();
    auto placed = core::make<OrbObject>();
    OrbTween::circularMotion(placed.get(), 100, 100, 50, 0, true, 1);
    step(0.1);
    EXPECT_EQ(placed->x, 150) << "placed on the circle at its start by the first update";
    // The circumference 2 * pi * 50 is covered at 100 units a second, which takes pi seconds.
    auto bySpeed = OrbTween::circularMotion(object.get(), 0, 0, 50, 0, true, 100, false);
    EXPECT_DOUBLE_EQ(bySpeed->get_circumference(), 100 * std::numbers::pi);
    EXPECT_DOUBLE_EQ(bySpeed->duration, std::numbers::pi);
}

TEST_F(MotionTweenTest, APolylineAtAnEvenPace) {
    // The legs are 100 and 50 long, so the corner is reached at 100 / 150 of the run. Half of the
    // run is 75 along the first leg; 0.8 of it is 120, which is 20 into the second.
    auto list = points({{0, 0}, {100, 0}, {100, 50}});
    auto path = OrbTween::linearPath(object.get(), &list, 1);
    EXPECT_EQ(path->distance, 150);
    EXPECT_EQ(path->_pointT, (std::vector<double>{0, 100.0 / 150, 1}));
    stepTo(0.5);
    EXPECT_EQ(path->x, 75);
    EXPECT_EQ(object->x, 75) << "a path places its object at the new point";
    stepTo(0.8);
    EXPECT_DOUBLE_EQ(path->x, 100);
    EXPECT_DOUBLE_EQ(path->y, 20);
    // The path must not share points with the caller's list, which is used again below for two
    // more paths.
    EXPECT_EQ(path->points[0]->x, 0) << "its own copies";
    EXPECT_NE(path->points[0], list[0]);

    manager->clear();
    EXPECT_EQ(OrbTween::linearPath(object.get(), &list, 50, false)->duration, 3);

    manager->clear();
    auto back = OrbTween::linearPath(object.get(), &list, 1, true, typed(OrbTween::PERSIST | OrbTween::BACKWARD));
    // A backward path starts at the index of its last point. After 0.01 s it has covered 1.5 of
    // its 150 units, so y is about 48.5; a path wrongly started at the first point would have y =
    // 0.
    EXPECT_EQ(back->_index, 2);
    step(0.01);
    EXPECT_NEAR(object->y, 50, 2) << "begins at the last point";
    step(1);
    EXPECT_EQ(object->x, 0) << "ends at the first";
    EXPECT_EQ(object->y, 0);
}

TEST_F(MotionTweenTest, PathPointsAndTheirErrors) {
    auto path = core::make<orb::tweens::motion::LinearPath>();
    try {
        path->getPoint(0);
        // Reached only if the call above raised nothing, so a missing error fails the test too.
        ADD_FAILURE();
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "No points have been added to the path yet.");
    }
    path->addPoint(1, 1).addPoint(2, 2).addPoint(3, 3);
    EXPECT_EQ(path->getPoint(-1), nullptr);
    // An index past the end wraps round: 4 modulo 3 is 1, the second point. A negative index does
    // not wrap and gives null, as checked above.
    EXPECT_EQ(path->getPoint(4)->x, 2);

    auto single = points({{0, 0}});
    try {
        OrbTween::linearPath(object.get(), &single);
        ADD_FAILURE();
    } catch (const core::Error& e) {
        EXPECT_STREQ(e.what(), "A LinearPath must have at least 2 points to operate.");
    }
    // Two points break both conditions of the message, four break only the odd count. Each further
    // curve adds a control point and an end point, which is why the count has to be odd.
    for (auto list : {points({{0, 0}, {1, 1}}), points({{0, 0}, {1, 1}, {2, 2}, {3, 3}})}) {
        try {
            OrbTween::quadPath(object.get(), &list);
            ADD_FAILURE();
        } catch (const core::Error& e) {
            EXPECT_STREQ(e.what(),
                         "A QuadPath must have at least 3 points to operate and number of points must be a odd.");
        }
    }
    EXPECT_TRUE(manager->_tweens.empty()) << "a failed path is not listed";
}

TEST_F(MotionTweenTest, AChainOfCurvesTimedByTheirLengths) {
    auto one = points({{0, 0}, {50, 100}, {100, 0}});
    auto single = OrbTween::quadPath(object.get(), &one, 1);
    EXPECT_EQ(single->_curveT, (std::vector<double>{0, 1}));
    stepTo(0.5);
    EXPECT_EQ(single->x, 50);
    EXPECT_EQ(single->y, 50);

    manager->clear();
    // Five points make two curves that share (100, 0). Both control points lie midway, so the
    // lengths are 100 and 300, and the joint falls at 100 / 400 = 0.25 of the run.
    auto two = points({{0, 0}, {50, 0}, {100, 0}, {100, 150}, {100, 300}});
    auto chain = OrbTween::quadPath(object.get(), &two, 1);
    ASSERT_EQ(chain->_curveT.size(), 3u);
    EXPECT_DOUBLE_EQ(chain->_curveT[1], 0.25);
    EXPECT_DOUBLE_EQ(chain->_distance, 400);
    const auto tables = chain->_curveT;
    // Calling setMotion again must leave the table as it is and not append to it.
    chain->setMotion(1);
    EXPECT_EQ(chain->_curveT, tables) << "built once";
    // 0.625 lies (0.625 - 0.25) / 0.75 = half way through the second curve, where y = 0.5 * 150 +
    // 0.25 * 300 = 150.
    step(0.625);
    EXPECT_DOUBLE_EQ(chain->x, 100);
    EXPECT_DOUBLE_EQ(chain->y, 150);
}

TEST_F(MotionTweenTest, APathGivesItsPointsBackToThePool) {
    // The pool is static and outlives a test, so it is emptied first to make the count below
    // exact, and again at the end for the tests that follow.
    OrbPoint::_pool.clear();
    auto list = points({{0, 0}, {10, 0}, {20, 0}});
    OrbTween::linearPath(object.get(), &list, 1);
    // The run ends here and the path lets go of its three copies. The points in the test's own
    // list are still held by the test and are not counted.
    step(1);
    EXPECT_EQ(OrbPoint::_pool.get_length(), 3) << "each point once, though held twice";
    OrbPoint::_pool.clear();
}

}  // namespace motion_tween_test
