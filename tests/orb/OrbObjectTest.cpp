/*
 * Checks the life of a single orb object: start values, the motion of one update, contact flags,
 * damage and reset, cameras, bounds and access by name. Most tests share a fixture that sets the
 * global step, camera, default camera list and world bounds, which the object reads while it runs.
 * A traced subclass logs its virtual calls in a string, so that tests can compare the order of
 * setters as well as the resulting values. Because construction already writes to that log, tests
 * interested in later calls clear it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/Error.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "support/ErrorExpectations.h"

namespace orbobject_test {

using orb::OrbCamera;
using orb::OrbCameraList;
using orb::OrbG;
using orb::OrbObject;

// Records every virtual step of construction and motion, to show that the
// most derived overrides run and in which order.
class Traced : public OrbObject {
    CORE_CLASS(Traced)
public:
    // The base gets Deferred so that it does not construct by itself. Virtual calls made from a
    // base constructor would not reach the overrides here; calling construct from this body does,
    // and by then the log string exists.
    Traced(double x, double y, double w, double h) : OrbObject(Deferred{}) { construct(x, y, w, h); }

    // Each override logs first and then forwards to the base, so the log shows the order in which
    // calls begin and the object still behaves normally.
    double set_x(double v) override {
        calls += "x;";
        return OrbObject::set_x(v);
    }
    double set_y(double v) override {
        calls += "y;";
        return OrbObject::set_y(v);
    }
    double set_width(double v) override {
        calls += "w;";
        return OrbObject::set_width(v);
    }
    double set_height(double v) override {
        calls += "h;";
        return OrbObject::set_height(v);
    }
    double set_angle(double v) override {
        calls += "angle;";
        return OrbObject::set_angle(v);
    }
    void initVars() override {
        calls += "initVars;";
        OrbObject::initVars();
    }
    // Logged so that the construction test can show that this override is not called while an
    // object is being built.
    void initMotionVars() override {
        calls += "initMotionVars;";
        OrbObject::initMotionVars();
    }
    void kill() override {
        calls += "kill;";
        OrbObject::kill();
    }
    std::string calls;
};
CORE_DEFINE_CLASS(Traced, "test.object.Traced", OrbObject)

// Each test runs at the engine's fixed step with a main camera at scroll
// (0, 0) on a 640 x 360 view and no default cameras.
class OrbObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        OrbG::elapsed = 0.016;
        camera = core::make<OrbCamera>(0, 0, 640, 360);
        OrbG::camera = camera;
        // A new empty list keeps cameras added by one test from showing up in the next one.
        OrbCamera::defaultCameras = core::make<OrbCameraList>();
        // The last two values are sizes, so the bounds run from -10 to 650 on x and from -10 to
        // 370 on y.
        OrbG::worldBounds->set(-10, -10, 660, 380);
    }
    // The camera, the default list and the step are global; they are put back to empty values so
    // that later tests do not depend on this fixture.
    void TearDown() override {
        OrbG::camera = nullptr;
        OrbCamera::defaultCameras = core::make<OrbCameraList>();
        OrbG::elapsed = 0;
    }
    core::Ref<OrbCamera> camera;
};

TEST_F(OrbObjectTest, NewObjectHasItsStartValues) {
    auto o = core::make<OrbObject>(10, 20, 8, 16);
    EXPECT_EQ(o->x, 10);
    EXPECT_EQ(o->y, 20);
    EXPECT_EQ(o->get_width(), 8);
    EXPECT_EQ(o->get_height(), 16);
    // The last position starts equal to the position, so a new object has no motion to account for
    // in its first collision.
    EXPECT_EQ(o->last->x, 10);
    EXPECT_EQ(o->last->y, 20);
    EXPECT_EQ(o->scrollFactor->x, 1);
    EXPECT_EQ(o->scrollFactor->y, 1);
    EXPECT_EQ(o->maxVelocity->x, 10000);
    EXPECT_EQ(o->maxVelocity->y, 10000);
    EXPECT_EQ(o->velocity->x, 0);
    EXPECT_EQ(o->health, 1);
    EXPECT_EQ(o->mass, 1);
    EXPECT_EQ(o->elasticity, 0);
    EXPECT_EQ(o->maxAngular, 10000);
    // One bit for each of the four directions, so a new object collides on all sides.
    EXPECT_EQ(o->allowCollisions, 0x1111);
    EXPECT_TRUE(o->get_solid());
    EXPECT_TRUE(o->moves);
    EXPECT_FALSE(o->immovable);
    EXPECT_TRUE(o->pixelPerfectRender);
    EXPECT_TRUE(o->collisonXDrag);
    EXPECT_EQ(o->collisionType, 1);
    EXPECT_EQ(o->touching, OrbObject::NONE);
    EXPECT_EQ(o->get_cameras(), OrbCamera::defaultCameras) << "draws on the default cameras";
    // The global main camera is set, but get_camera looks at the default list, which is still
    // empty.
    EXPECT_EQ(o->get_camera(), nullptr) << "no default camera yet";

    EXPECT_EQ(OrbObject::WALL, 0x0011);
    EXPECT_EQ(OrbObject::ANY, 0x1111);
    EXPECT_EQ(OrbObject::CEILING, OrbObject::UP);
    EXPECT_EQ(OrbObject::FLOOR, OrbObject::DOWN);
    // The extra depth allowed on top of the motion of the step before an overlap is considered too
    // deep to separate.
    EXPECT_EQ(OrbObject::SEPARATE_BIAS, 4.0);
}

TEST_F(OrbObjectTest, ConstructionRunsTheMostDerivedSettersThenInitVars) {
    auto o = core::make<Traced>(1, 2, 3, 4);
    // The size and position go through the virtual setters before initVars runs, which is why
    // initVars can copy the position into last.
    EXPECT_EQ(o->calls, "x;y;w;h;initVars;") << "initVars takes the motion points itself, not through the override";
    EXPECT_EQ(o->last->x, 1) << "initVars sees the position";
    EXPECT_EQ(o->maxVelocity->x, 10000);
}

// One update step, by axis: the velocity takes its whole change, the position
// moves with the velocity halfway through it.
TEST_F(OrbObjectTest, MotionIntegratesInHalfSteps) {
    // One row of input and the expected result; moved is the distance covered in one step, which
    // equals the mean of the old and new velocity times the step.
    struct Case {
        const char* name;
        double velocity, acceleration, drag, max;
        double velocityAfter, moved;
    };
    const double e = 0.016;
    // With a step of 0.016, acceleration 100 adds 1.6, and the position uses the halfway value
    // 0.8. Drag 1000 could take off 16, but stops a velocity of 5 at 0, with 2.5 halfway. The
    // limit is applied before halving: -80 is cut to -50, so the object moves at -65.
    const std::vector<Case> cases = {
        {"acceleration from rest", 0, 100, 0, 10000, 1.6, 0.8 * e},
        {"drag stops without reversing", 5, 0, 1000, 10000, 0, 2.5 * e},
        {"drag only slows", 50, 0, 100, 10000, 48.4, 49.2 * e},
        {"drag on a negative velocity", -50, 0, 100, 10000, -48.4, -49.2 * e},
        {"acceleration wins over drag", 10, 100, 1000, 10000, 11.6, 10.8 * e},
        {"max 0 means no limit", 20000, 0, 0, 0, 20000, 20000 * e},
        {"max clamps", -80, 0, 0, 50, -50, -65 * e},
        {"max clamps acceleration", 49, 1000, 0, 50, 50, 49.5 * e},
        {"subnormal velocity survives", 1e-310, 0, 0, 10000, 1e-310, 1e-310 * e},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both axes run through the same table, so a mix-up between x and y shows as a failure on
        // one of them.
        for (int axis = 0; axis < 2; ++axis) {
            auto o = core::make<OrbObject>();
            // Returns a reference to the chosen coordinate, so it serves for writing the input as
            // well as for reading the result.
            auto pick = [axis](const core::Ref<orb::util::OrbPoint>& p) -> double& { return axis ? p->y : p->x; };
            pick(o->velocity) = c.velocity;
            pick(o->acceleration) = c.acceleration;
            pick(o->drag) = c.drag;
            pick(o->maxVelocity) = c.max;
            o->update();
            EXPECT_DOUBLE_EQ(pick(o->velocity), c.velocityAfter) << "axis " << axis;
            EXPECT_DOUBLE_EQ(axis ? o->y : o->x, c.moved) << "axis " << axis;
            EXPECT_EQ(axis ? o->x : o->y, 0) << "the other axis stays";
        }
    }
}

TEST_F(OrbObjectTest, ExactStepValues) {
    auto o = core::make<OrbObject>();
    o->acceleration->x = 100;
    o->update();
    EXPECT_EQ(o->velocity->x, 1.6);
    // Compared exactly, unlike the table above, so a change in the order of the floating-point
    // operations can show up here.
    EXPECT_EQ(o->x, 0.8 * 0.016);

    // Tiny values must not be flushed to zero anywhere on the way.
    auto tiny = core::make<OrbObject>();
    // A step of 1 is needed because the smallest positive double times 0.016 would round to zero
    // even with correct arithmetic.
    OrbG::elapsed = 1;
    tiny->velocity->y = 4.9406564584124654e-324;
    tiny->update();
    EXPECT_EQ(tiny->y, 4.9406564584124654e-324);
    EXPECT_EQ(std::fpclassify(tiny->y), FP_SUBNORMAL);
}

TEST_F(OrbObjectTest, AngleMovesFirstThroughItsSetter) {
    auto o = core::make<Traced>(0, 0, 0, 0);
    // Drops the setters logged during construction, including the position writes.
    o->calls.clear();
    o->angularAcceleration = 100;
    o->velocity->x = 10;
    o->velocity->y = 10;
    o->update();
    // The order matters to overrides: when x and y are set, the angle already has its value for
    // this step.
    EXPECT_EQ(o->calls, "angle;x;y;");
    EXPECT_DOUBLE_EQ(o->angularVelocity, 1.6);
    EXPECT_DOUBLE_EQ(o->angle, 0.8 * 0.016);

    auto limited = core::make<OrbObject>();
    limited->angularVelocity = 30;
    limited->maxAngular = 20;
    limited->update();
    EXPECT_EQ(limited->angularVelocity, 20);
    // The angular velocity is cut from 30 to 20, and the angle turns at the halfway value of 25.
    EXPECT_DOUBLE_EQ(limited->angle, 25 * 0.016);
}

TEST_F(OrbObjectTest, UpdateWithoutMotionOnlySavesAndRolls) {
    auto o = core::make<Traced>(5, 6, 0, 0);
    // With moves off, the velocity of 100 below must have no effect.
    o->set_moves(false);
    o->velocity->x = 100;
    o->set_x(7);
    o->touching = OrbObject::RIGHT;
    o->calls.clear();
    o->update();
    EXPECT_EQ(o->calls, "") << "no setter runs";
    EXPECT_EQ(o->x, 7);
    // The position set by hand is copied into last, so the next collision test sees no motion from
    // 5 to 7.
    EXPECT_EQ(o->last->x, 7);
    EXPECT_EQ(o->last->y, 6);
    // The contact flags roll over even without motion: touching moves to wasTouching and is then
    // cleared.
    EXPECT_EQ(o->wasTouching, OrbObject::RIGHT);
    EXPECT_EQ(o->touching, OrbObject::NONE);
}

TEST_F(OrbObjectTest, TouchingLastsOneStep) {
    auto o = core::make<OrbObject>();
    o->touching = OrbObject::RIGHT;
    EXPECT_TRUE(o->isTouching(OrbObject::RIGHT));
    EXPECT_FALSE(o->isTouching(OrbObject::LEFT));
    // WALL includes RIGHT, and wasTouching is still empty, so the contact counts as new.
    EXPECT_TRUE(o->justTouched(OrbObject::WALL));
    o->update();
    EXPECT_FALSE(o->isTouching(OrbObject::RIGHT));
    o->touching = OrbObject::RIGHT;  // the contact goes on
    EXPECT_TRUE(o->isTouching(OrbObject::RIGHT));
    // The update moved RIGHT into wasTouching, so the same contact is no longer new.
    EXPECT_FALSE(o->justTouched(OrbObject::WALL));
}

TEST_F(OrbObjectTest, HurtKillsAtZeroHealth) {
    auto once = core::make<Traced>(0, 0, 0, 0);
    once->hurt(1);
    // The start health is 1, so one hit of 1 brings it to exactly 0, which is enough to kill.
    EXPECT_EQ(once->health, 0);
    EXPECT_EQ(once->calls.find("kill;") != std::string::npos, true);
    EXPECT_FALSE(once->alive);
    EXPECT_FALSE(once->exists);

    auto twice = core::make<OrbObject>();
    twice->hurt(0.5);
    // Health is at 0.5 here; a hit alone does not kill.
    EXPECT_TRUE(twice->alive);
    twice->hurt(0.5);
    EXPECT_FALSE(twice->alive);
}

TEST_F(OrbObjectTest, ResetRevivesAtRest) {
    auto o = core::make<OrbObject>(1, 2);
    o->kill();
    o->velocity->set(3, 4);
    o->acceleration->set(5, 6);
    o->angularVelocity = 7;
    o->health = 0;
    // Both flag sets are filled so that the reset has something to clear; leftovers in wasTouching
    // would hide the first new contact.
    o->touching = o->wasTouching = OrbObject::ANY;
    o->reset(30, 40);
    EXPECT_TRUE(o->alive);
    EXPECT_TRUE(o->exists);
    EXPECT_EQ(o->x, 30);
    EXPECT_EQ(o->y, 40);
    // Moving last along with the position keeps the jump from (1, 2) to (30, 40) from counting as
    // motion in a collision.
    EXPECT_EQ(o->last->x, 30);
    EXPECT_EQ(o->last->y, 40);
    EXPECT_EQ(o->velocity->x, 0);
    EXPECT_EQ(o->velocity->y, 0);
    EXPECT_EQ(o->touching, 0);
    EXPECT_EQ(o->wasTouching, 0);
    // Since the acceleration of 5 is kept, the object starts moving again with the next update.
    EXPECT_EQ(o->acceleration->x, 5) << "acceleration, angular motion and health stay";
    EXPECT_EQ(o->angularVelocity, 7);
    EXPECT_EQ(o->health, 0);
}

TEST_F(OrbObjectTest, SolidTracksTheCollisionBits) {
    auto o = core::make<OrbObject>();
    // The bit 0x20000 lies outside the four directions; it shows that set_solid replaces the whole
    // mask and that get_solid ignores other bits.
    o->allowCollisions = OrbObject::LEFT | 0x20000;
    EXPECT_TRUE(o->get_solid());
    // The setter returns the value it was given, so false is the expected result and not a sign of
    // failure.
    EXPECT_FALSE(o->set_solid(false));
    EXPECT_EQ(o->allowCollisions, 0);
    EXPECT_FALSE(o->get_solid());
    o->allowCollisions = 0x20000;
    EXPECT_FALSE(o->get_solid()) << "only the four direction bits count";
    EXPECT_TRUE(o->set_solid(true));
    EXPECT_EQ(o->allowCollisions, 0x1111);
}

TEST_F(OrbObjectTest, CameraListsFallBackToTheDefaults) {
    auto other = core::make<OrbCamera>(0, 0, 100, 100);
    OrbCamera::defaultCameras->items.push_back(camera);
    auto o = core::make<OrbObject>();
    EXPECT_EQ(o->get_camera(), camera);
    EXPECT_EQ(o->get_cameras(), OrbCamera::defaultCameras) << "the default list itself";

    o->set_camera(other);
    // The object had no list of its own; setting a camera creates one and leaves the default list
    // untouched.
    ASSERT_TRUE(o->_cameras);
    EXPECT_EQ(o->_cameras->items.size(), 1u);
    EXPECT_EQ(o->get_cameras(), o->_cameras);
    EXPECT_EQ(o->get_camera(), other);
    o->set_camera(camera);
    EXPECT_EQ(o->_cameras->items.size(), 1u) << "element 0 is replaced";
    EXPECT_EQ(o->get_camera(), camera);

    auto empty = core::make<OrbCameraList>();
    o->set_cameras(empty);
    EXPECT_EQ(o->get_camera(), camera) << "an empty own list falls back to the default camera";
    o->set_camera(other);
    // The object keeps the very list it was given, so the new camera also appears in the caller's
    // reference.
    EXPECT_EQ(empty->items.size(), 1u) << "an empty list grows to one element";

    // Null drops the own list, and the object follows the defaults again.
    o->set_cameras(nullptr);
    EXPECT_EQ(o->get_cameras(), OrbCamera::defaultCameras);
    OrbCamera::defaultCameras->items.push_back(other);
    EXPECT_EQ(o->get_cameras()->items.size(), 2u) << "a camera added later shows the object too";
}

TEST_F(OrbObjectTest, ScreenPositionFollowsTheScrollByTheScrollFactor) {
    camera->scroll->set(100, 50);
    auto o = core::make<OrbObject>(120, 60, 10, 10);
    core::Ref<orb::util::OrbPoint> onScreen = o->getScreenXY();
    // The screen position is the world position minus scroll times scroll factor: 120 - 100 = 20
    // and 60 - 50 = 10.
    EXPECT_EQ(onScreen->x, 20);
    EXPECT_EQ(onScreen->y, 10);
    o->scrollFactor->set(0, 0);
    // Passing a point makes the call write into it, so the same point is reused for the second
    // result.
    o->getScreenXY(onScreen.get());
    EXPECT_EQ(onScreen->x, 120) << "a fixed object ignores the scroll";
    EXPECT_EQ(onScreen->y, 60);
    onScreen->put();

    auto other = core::make<OrbCamera>(0, 0, 10, 10);
    other->scroll->set(-0.5, 0);
    o->scrollFactor->set(1, 1);
    core::Ref<orb::util::OrbPoint> there = o->getScreenXY(nullptr, other.get());
    // The given camera is used in place of the main one: 120 + 0.5 = 120.5.
    EXPECT_EQ(there->x, 120.5) << "no rounding";
}

// An object at x -10 ends exactly at the left edge 0 and does not count, while -9.9 leaves 0.1 in
// view. The right and bottom edges work the same way at 640 and 360.
TEST_F(OrbObjectTest, OnScreenIsStrictOnEveryEdge) {
    struct Case {
        double x, y;
        bool onScreen;
    };
    // 10 x 10 objects on a 640 x 360 view.
    const std::vector<Case> cases = {
        {-10, 0, false}, {-9.9, 0, true}, {640, 0, false}, {639.9, 0, true},
        {0, -10, false}, {0, -9.9, true}, {0, 360, false}, {0, 359.9, true},
    };
    for (const Case& c : cases) {
        auto o = core::make<OrbObject>(c.x, c.y, 10, 10);
        EXPECT_EQ(o->isOnScreen(), c.onScreen) << c.x << ", " << c.y;
    }
}

TEST_F(OrbObjectTest, WithoutAnyCameraTheScreenQueriesRefuse) {
    // The default list is empty too, so neither source can supply a camera.
    OrbG::camera = nullptr;
    auto o = core::make<OrbObject>();
    testsupport::expectErrorWith([&] { o->getScreenXY(); }, {"getScreenXY", "camera"});
    testsupport::expectErrorWith([&] { o->isOnScreen(); }, {"isOnScreen", "camera"});
}

// At x -20 the object ends on the bound at -10 and is outside; at -19.5 it reaches 0.5 into the
// bounds.
TEST_F(OrbObjectTest, WorldBoundsOverlapIsStrict) {
    struct Case {
        double x, y;
        bool inside;
    };
    // 10 x 10 objects in bounds (-10, -10, 660, 380).
    const std::vector<Case> cases = {
        {-20, 0, false}, {-19.5, 0, true}, {650, 0, false},  {649.5, 0, true},
        {0, -20, false}, {0, 370, false},  {0, 369.5, true},
    };
    for (const Case& c : cases) {
        auto o = core::make<OrbObject>(c.x, c.y, 10, 10);
        EXPECT_EQ(o->inWorldBounds(), c.inside) << c.x << ", " << c.y;
    }
}

TEST_F(OrbObjectTest, MidpointAndPlacement) {
    auto o = core::make<Traced>(10, 20, 8, 16);
    core::Ref<orb::util::OrbPoint> mid = o->getMidpoint();
    // The midpoint is the position plus half the size: 10 + 4 = 14 and 20 + 8 = 28.
    EXPECT_EQ(mid->x, 14);
    EXPECT_EQ(mid->y, 28);
    o->calls.clear();
    o->setPosition(1, 2);
    o->setSize(3, 4);
    // Both helpers go through the virtual setters, so a subclass sees these changes too.
    EXPECT_EQ(o->calls, "x;y;w;h;");
}

TEST_F(OrbObjectTest, DestroyGivesThePointsBack) {
    auto o = core::make<OrbObject>();
    // The references are taken beforehand because destroy clears the members, after which the
    // points could not be reached through the object.
    std::vector<core::Ref<orb::util::OrbPoint>> points = {o->velocity,     o->acceleration, o->drag,  o->maxVelocity,
                                                          o->scrollFactor, o->last,         o->_point};
    // Gives the object a camera list of its own, so that the check on _cameras at the end means
    // something.
    o->set_camera(camera);
    o->destroy();
    EXPECT_FALSE(o->exists);
    for (const auto& p : points) EXPECT_TRUE(p->_inPool);
    EXPECT_FALSE(o->velocity);
    EXPECT_FALSE(o->_point);
    EXPECT_FALSE(o->_cameras);
}

TEST_F(OrbObjectTest, ByNameWritesGoThroughTheSetters) {
    auto o = core::make<Traced>(0, 0, 0, 0);
    o->calls.clear();
    // Writing by name must not bypass the overrides, and the integer has to be accepted where the
    // setter takes a double.
    core::setProperty(*o, "x", 5);
    core::setProperty(*o, "width", 6);
    core::setProperty(*o, "angle", 7);
    EXPECT_EQ(o->calls, "x;w;angle;");
    core::setProperty(*o, "solid", false);
    // The collision mask shows that set_solid ran, since the traced class does not log it.
    EXPECT_EQ(o->allowCollisions, 0);
    EXPECT_EQ(core::getProperty(*o, "width").asFloat(), 6);
    EXPECT_EQ(core::getProperty(*o, "solid").asBool(), false);
}

TEST_F(OrbObjectTest, DebugText) {
    auto o = core::make<OrbObject>(1.5, 2, 3, 4);
    const std::string text = o->toString();
    // Only fragments are searched for, so the order and the separators of the text may change.
    for (const char* part : {"x: 1.5", "y: 2", "w: 3", "h: 4", "visible: true", "velocity"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
}

}  // namespace orbobject_test
