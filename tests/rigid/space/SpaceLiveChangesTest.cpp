// Changes a program makes to bodies that are already in a space: the world
// must take them as it takes a body that joins (a static body's new shape or
// pose, a dynamic body's mass), never step a body it could not simulate.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/Error.h"
#include "rigid/constraint/DistanceJoint.h"
#include "rigid/dynamics/ArbiterList.h"
#include "rigid/dynamics/InteractionFilter.h"
#include "rigid/geom/Mat23.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec2List.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/MassMode.h"
#include "rigid/phys/Material.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/shape/ValidationResult.h"
#include "rigid/space/Broadphase.h"
#include "rigid/space/Space.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace spacelivechanges {

using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::BodyType;
using rigid::space::Broadphase;
using rigid::space::Space;
using testsupport::bodyWith;
using testsupport::boxPolygon;

class SpaceLiveChangesTest : public testsupport::FreshPhysics,
                             public ::testing::WithParamInterface<core::Ref<Broadphase> (*)()> {
protected:
    core::Ref<Space> makeSpace(double gravity = 100) { return core::make<Space>(Vec2::weak(0, gravity), GetParam()()); }
};

bool finitePose(Body& body) {
    return std::isfinite(body.get_position()->get_x()) && std::isfinite(body.get_position()->get_y()) &&
           std::isfinite(body.get_rotation());
}

// A polygon that joins a static body already in a space is prepared as the
// body's own shapes were when it joined: a box falling onto it lands on it.
TEST_P(SpaceLiveChangesTest, APolygonAddedToAStaticBodyInASpaceIsReadyForCollisions) {
    auto space = makeSpace();
    auto ground = core::make<Body>(BodyType::get_STATIC(), Vec2::weak(0, 50));
    space->get_bodies()->add(ground);
    ground->get_shapes()->add(boxPolygon(200, 10));
    auto box = bodyWith(boxPolygon(10, 10), 0, 30);
    space->get_bodies()->add(box);
    for (int i = 0; i < 60; ++i) space->step(0.1);
    ASSERT_TRUE(finitePose(*box));
    EXPECT_NEAR(box->get_position()->get_y(), 40, 1);
}

// A static body moved in a space takes its new place from the next step on:
// boxes land where it now is, as if it had been taken out, moved and put back.
TEST_P(SpaceLiveChangesTest, AStaticBodyMovedInASpaceIsWhereItWasMovedTo) {
    for (const bool reinsert : {false, true}) {
        SCOPED_TRACE(reinsert ? "taken out and put back" : "moved in place");
        auto space = makeSpace();
        auto ground = bodyWith(boxPolygon(200, 10), 0, 35, BodyType::get_STATIC());
        space->get_bodies()->add(ground);
        auto box = bodyWith(boxPolygon(10, 10), 0, 0);
        space->get_bodies()->add(box);
        space->step(0.1);
        if (reinsert) ground->set_space(nullptr);
        ground->set_position(Vec2::weak(0, 55));
        if (reinsert) ground->set_space(space);
        for (int i = 0; i < 80; ++i) space->step(0.1);
        EXPECT_NEAR(box->get_position()->get_y(), 45, 1);
    }
}

// Every change that would leave a dynamic body in a space without mass or
// inertia is refused with the error a body without mass gets when it joins,
// and the body keeps what it had.
TEST_P(SpaceLiveChangesTest, ADynamicBodyInASpaceKeepsAMassAndAnInertia) {
    struct Case {
        const char* name;
        std::function<void(Body&, rigid::shape::Circle&)> change;
        const char* error;
    };
    const char* const noMass = "Error: A dynamic body cannot be simulated with zero, negative or non-finite mass";
    const char* const noInertia = "Error: A dynamic body cannot be simulated with zero, negative or non-finite inertia";
    const Case cases[] = {
        {"its only shape taken off", [](Body& b, rigid::shape::Circle&) { b.get_shapes()->clear(); }, noMass},
        {"its only shape given no body", [](Body&, rigid::shape::Circle& c) { c.set_body(nullptr); }, noMass},
        {"mass 0", [](Body& b, rigid::shape::Circle&) { b.set_mass(0); }, noMass},
        {"mass -1", [](Body& b, rigid::shape::Circle&) { b.set_mass(-1); }, noMass},
        {"inertia 0", [](Body& b, rigid::shape::Circle&) { b.set_inertia(0); }, noInertia},
        {"the circle's radius 0", [](Body&, rigid::shape::Circle& c) { c.set_radius(0); }, noMass},
        {"the material's density 0", [](Body&, rigid::shape::Circle& c) { c.get_material()->set_density(0); }, noMass},
        {"the circle scaled to nothing", [](Body&, rigid::shape::Circle& c) { c.scale(0, 0); }, noMass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto space = makeSpace();
        auto circle = core::make<rigid::shape::Circle>(5);
        auto body = bodyWith(circle, 0, 0);
        space->get_bodies()->add(body);
        const double mass = body->get_mass();
        const double inertia = body->get_inertia();
        try {
            c.change(*body, *circle);
            ADD_FAILURE() << "accepted";
        } catch (const core::Error& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        EXPECT_EQ(body->get_mass(), mass);
        EXPECT_EQ(body->get_inertia(), inertia);
        EXPECT_EQ(circle->get_body(), body);
        EXPECT_EQ(circle->get_radius(), 5);
        space->step(0.1);
        EXPECT_TRUE(finitePose(*body));
    }
}

// The same changes are free on a body in no space, and on a body that cannot
// move: a body without mass is refused only when it would be simulated.
TEST_P(SpaceLiveChangesTest, MasslessChangesAreFreeOutsideTheSimulation) {
    auto circle = core::make<rigid::shape::Circle>(5);
    auto body = bodyWith(circle, 0, 0);
    body->set_mass(0);
    body->set_massMode(rigid::phys::MassMode::get_DEFAULT());
    circle->set_radius(0);
    auto space = makeSpace();
    auto ground = bodyWith(core::make<rigid::shape::Circle>(5), 0, 0, BodyType::get_STATIC());
    space->get_bodies()->add(ground);
    ground->get_shapes()->clear();
    EXPECT_EQ(ground->get_shapes()->get_length(), 0);
}

// A body refused as a dynamic body stays what it was, with its own (zero)
// inverse mass and inertia: the refused check must not leave it the
// infinite ones of a massless dynamic body, which the contacts would apply.
TEST_P(SpaceLiveChangesTest, ABodyRefusedAsDynamicKeepsItsOwnInverseMass) {
    auto space = makeSpace();
    auto body = bodyWith(core::make<rigid::shape::Circle>(5), 0, 0, BodyType::get_KINEMATIC());
    body->set_mass(0);
    space->get_bodies()->add(body);
    EXPECT_THROW(body->set_type(BodyType::get_DYNAMIC()), core::Error);
    EXPECT_EQ(body->get_type(), BodyType::get_KINEMATIC());
    EXPECT_EQ(body->get_constraintMass(), 0);
    EXPECT_EQ(body->get_constraintInertia(), 0);
}

// The contact tests need a convex, simple ring: a change that would leave a
// polygon of a body in a space invalid is refused, whatever the body's type,
// and the polygon keeps its vertices.
TEST_P(SpaceLiveChangesTest, APolygonInASpaceCannotBeMadeInvalid) {
    auto space = makeSpace();
    auto box = boxPolygon(20, 10);
    auto ground = bodyWith(box, 0, 50, BodyType::get_STATIC());
    space->get_bodies()->add(ground);
    const std::string before = box->get_localVerts()->toString();
    const std::function<void()> changes[] = {
        [&] { box->scale(0, 1); },
        [&] { box->transform(core::make<rigid::geom::Mat23>(1, 2, 2, 4, 0, 0)); },
        [&] { ground->scaleShapes(1, 0); },
    };
    for (const auto& change : changes) {
        try {
            change();
            ADD_FAILURE() << "accepted";
        } catch (const core::Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Error: A Polygon on a body in a space cannot be made invalid; check the change first");
        }
        EXPECT_EQ(box->get_localVerts()->toString(), before);
    }
    // Out of the space the same change is the program's own business.
    ground->set_space(nullptr);
    box->scale(0, 1);
    EXPECT_NE(box->get_localVerts()->toString(), before);
}

// A polygon's own vertices edited through its `localVerts` while its body is
// in a space: the edits the world can take are taken (a static body's data
// brought up to date at once, as for a new shape), the others refused with
// the polygon's vertices as they were.
TEST_P(SpaceLiveChangesTest, AStaticPolygonEditedInASpaceIsWhereItsVerticesNowAre) {
    struct Case {
        const char* name;
        std::function<void(rigid::geom::Vec2List&)> edit;
    };
    // The ground's top side (local y -5, world 45) raised to local y -25.
    const Case cases[] = {
        {"two vertices written",
         [](rigid::geom::Vec2List& verts) {
             verts.at(0)->set_y(-25);
             verts.at(1)->set_y(-25);
         }},
        {"a vertex taken away, one added, one written",
         [](rigid::geom::Vec2List& verts) {
             verts.shift();
             verts.unshift(Vec2::get(-100, -25));
             verts.at(1)->setxy(100, -25);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto space = makeSpace();
        auto top = boxPolygon(200, 10);
        auto ground = bodyWith(top, 0, 50, BodyType::get_STATIC());
        space->get_bodies()->add(ground);
        auto box = bodyWith(boxPolygon(10, 10), 0, 0);
        space->get_bodies()->add(box);
        c.edit(*top->get_localVerts());
        EXPECT_EQ(space->bodiesUnderPoint(Vec2::weak(0, 30))->get_length(), 1);
        for (int i = 0; i < 80; ++i) space->step(0.1);
        ASSERT_TRUE(finitePose(*box));
        EXPECT_NEAR(box->get_position()->get_y(), 20, 1);
    }
}

// The shapes of a static body changed in a space (moved, scaled, centred
// anew, given a new radius) are where they now are from the next step and
// query on: a box dropped onto each comes to rest on its new top. They used
// to keep their old place, or a half-updated one the box fell through.
TEST_P(SpaceLiveChangesTest, AStaticBodysShapesChangedInASpaceAreWhereTheyNowAre) {
    using rigid::shape::Circle;
    using rigid::shape::Polygon;
    struct Case {
        const char* name;
        std::function<void(Body&, Polygon&, Circle&)> change;
        double restingAt;  // the y of the box that falls onto the changed shape
    };
    // The ground: a box of 200 by 10 at y 50 (top at 45) and a circle of
    // radius 5 under x 60 with its centre on the ground's (top at 45 too).
    const Case cases[] = {
        {"the box moved", [](Body&, Polygon& p, Circle&) { p.translate(Vec2::weak(0, -20)); }, 20},
        {"the box scaled", [](Body&, Polygon& p, Circle&) { p.scale(1, 5); }, 20},
        {"the box transformed",
         [](Body&, Polygon& p, Circle&) { p.transform(core::make<rigid::geom::Mat23>(1, 0, 0, 1, 0, -20)); }, 20},
        {"the box's centre set", [](Body&, Polygon& p, Circle&) { p.get_localCOM()->set_y(-20); }, 20},
        {"every shape moved", [](Body& b, Polygon&, Circle&) { b.translateShapes(Vec2::weak(0, -20)); }, 20},
        {"the circle moved", [](Body&, Polygon&, Circle& c) { c.translate(Vec2::weak(0, -15)); }, 25},
        {"the circle's centre set", [](Body&, Polygon&, Circle& c) { c.set_localCOM(Vec2::weak(60, -15)); }, 25},
        {"the circle's radius set", [](Body&, Polygon&, Circle& c) { c.set_radius(30); }, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto space = makeSpace();
        auto top = boxPolygon(200, 10);
        auto ground = bodyWith(top, 0, 50, BodyType::get_STATIC());
        auto circle = core::make<Circle>(5, Vec2::weak(60, 0));
        ground->get_shapes()->add(circle);
        space->get_bodies()->add(ground);
        const bool onCircle = c.restingAt != 20;
        auto box = bodyWith(boxPolygon(10, 10), onCircle ? 60 : 0, 0);
        space->get_bodies()->add(box);
        c.change(*ground, *top, *circle);
        EXPECT_EQ(space->bodiesUnderPoint(Vec2::weak(onCircle ? 60 : 0, c.restingAt + 6))->get_length(), 1);
        for (int i = 0; i < 80; ++i) space->step(0.1);
        ASSERT_TRUE(finitePose(*box));
        EXPECT_NEAR(box->get_position()->get_y(), c.restingAt, 1);
    }
}

TEST_P(SpaceLiveChangesTest, VertexEditsThatLeaveAPolygonInASpaceInvalidAreRefused) {
    struct Case {
        const char* name;
        std::function<void(rigid::geom::Vec2List&)> edit;
        bool triangle = false;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // A box of 20 by 10, (-10, -5) (10, -5) (10, 5) (-10, 5), or a triangle
    // of its first three corners.
    const Case cases[] = {
        {"a corner pushed in", [](rigid::geom::Vec2List& v) { v.at(2)->setxy(0, -4); }},
        {"a corner pulled across", [](rigid::geom::Vec2List& v) { v.at(2)->set_x(-20); }},
        {"a corner at infinity", [inf](rigid::geom::Vec2List& v) { v.at(2)->set_x(inf); }},
        {"a corner that is no number", [nan](rigid::geom::Vec2List& v) { v.at(2)->set_y(nan); }},
        {"a vertex added inside", [](rigid::geom::Vec2List& v) { v.push(Vec2::get(0, 0)); }},
        {"a vertex added at the front, inside", [](rigid::geom::Vec2List& v) { v.unshift(Vec2::get(0, 1)); }},
        {"a triangle's last vertex taken away", [](rigid::geom::Vec2List& v) { v.pop(); }, true},
        {"a triangle's first vertex taken away", [](rigid::geom::Vec2List& v) { v.shift(); }, true},
        {"a triangle's vertex removed", [](rigid::geom::Vec2List& v) { v.remove(v.at(1)); }, true},
    };
    for (const auto& type : {BodyType::get_STATIC(), BodyType::get_DYNAMIC(), BodyType::get_KINEMATIC()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " on a " + type->toString() + " body");
            auto space = makeSpace();
            auto polygon = c.triangle ? testsupport::polygonOf({{-10, -5}, {10, -5}, {10, 5}}) : boxPolygon(20, 10);
            auto body = bodyWith(polygon, 0, 50, type);
            space->get_bodies()->add(body);
            auto other = bodyWith(boxPolygon(10, 10), 0, 30);
            space->get_bodies()->add(other);
            auto verts = polygon->get_localVerts();
            const std::string before = verts->toString();
            try {
                c.edit(*verts);
                ADD_FAILURE() << "accepted";
            } catch (const core::Error& e) {
                EXPECT_EQ(std::string(e.what()),
                          "Error: A Polygon on a body in a space cannot be made invalid; check the change first");
            }
            EXPECT_EQ(verts->toString(), before);
            EXPECT_EQ(polygon->validity(), rigid::shape::ValidationResult::get_VALID());
            for (int i = 0; i < 10; ++i) space->step(0.1);
            EXPECT_TRUE(finitePose(*body));
            EXPECT_TRUE(finitePose(*other));
            // Out of the space the same edit is the program's own business.
            body->set_space(nullptr);
            c.edit(*verts);
            EXPECT_NE(verts->toString(), before);
        }
    }
}

// An infinite mass pins the body where it is: its weight neither moves it
// nor, with its centre of mass off its origin, turns it, with or without
// gravity; a box dropped onto it comes to rest on it.
TEST_P(SpaceLiveChangesTest, AnInfiniteMassPinsTheBody) {
    for (const double gravity : {0.0, 100.0}) {
        for (const double offset : {0.0, 20.0}) {
            SCOPED_TRACE("gravity " + std::to_string(gravity) + ", centre at " + std::to_string(offset));
            auto space = makeSpace(gravity);
            auto pinned = bodyWith(boxPolygon(100, 10), 0, 50);
            pinned->translateShapes(Vec2::weak(offset, 0));
            space->get_bodies()->add(pinned);
            pinned->set_mass(std::numeric_limits<double>::infinity());
            for (int i = 0; i < 40; ++i) space->step(0.1);
            ASSERT_TRUE(finitePose(*pinned));
            EXPECT_EQ(pinned->get_position()->get_x(), 0);
            EXPECT_EQ(pinned->get_position()->get_y(), 50);
            EXPECT_EQ(pinned->get_rotation(), 0);
        }
    }
    auto space = makeSpace(100);
    auto pinned = bodyWith(boxPolygon(100, 10), 0, 50);
    pinned->set_mass(std::numeric_limits<double>::infinity());
    space->get_bodies()->add(pinned);
    auto box = bodyWith(boxPolygon(10, 10), 0, 30);
    space->get_bodies()->add(box);
    for (int i = 0; i < 40; ++i) space->step(0.1);
    ASSERT_TRUE(finitePose(*box));
    EXPECT_EQ(pinned->get_position()->get_y(), 50);
    EXPECT_NEAR(box->get_position()->get_y(), 40, 1);
}

// Two overlapping shapes of bodies that no impulse can move, which do not
// sense each other, cannot interact; once a change lets them (a sensor word,
// the sensor flag, one body made dynamic), they interact from the next step,
// though neither left its place. The bodies drift slowly, so that they stay
// awake and inside their broadphase boxes.
TEST_P(SpaceLiveChangesTest, ShapesThatCouldNotInteractDoOnceAChangeLetsThem) {
    using rigid::dynamics::InteractionFilter;
    struct Case {
        const char* change;
        bool sensors;
        // The first shape's sensor group and mask; the second's are 1 and
        // `secondMask`.
        int32_t firstGroup, firstMask, secondMask;
        std::function<void(Body& first)> apply;
    };
    auto firstShape = [](Body& b) { return b.get_shapes()->at(0); };
    const std::vector<Case> cases = {
        {"a sensor mask", true, 2, 4, 2, [&](Body& first) { firstShape(first)->get_filter()->set_sensorMask(-1); }},
        {"the sensor flag", false, 1, -1, -1, [&](Body& first) { firstShape(first)->set_sensorEnabled(true); }},
        {"a body made dynamic", false, 1, -1, -1, [](Body& first) { first.set_type(BodyType::get_DYNAMIC()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        auto space = makeSpace(0);
        std::vector<core::Ref<Body>> bodies;
        for (const double x : {0.0, 8.0}) {
            const bool first = bodies.empty();
            auto shape = boxPolygon(10, 10);
            shape->set_filter(
                core::make<InteractionFilter>(1, -1, first ? c.firstGroup : 1, first ? c.firstMask : c.secondMask));
            shape->set_sensorEnabled(c.sensors);
            auto body = bodyWith(shape, x, 0, BodyType::get_KINEMATIC());
            body->set_velocity(Vec2::weak(0.5, 0));
            space->get_bodies()->add(body);
            bodies.push_back(body);
        }
        for (int i = 0; i < 5; ++i) space->step(1.0 / 60);
        ASSERT_EQ(space->get_arbiters()->get_length(), 0);
        c.apply(*bodies[0]);
        space->step(1.0 / 60);
        EXPECT_EQ(space->get_arbiters()->get_length(), 1);
    }
}

// Whether a joint keeps two overlapping bodies apart follows every edit of
// the joint made between steps, for a pair that has already been through
// the narrow phase: its ignore flag, its place in the space, its bodies.
// Both bodies carry another joint, so the pair passes every other test; the
// joints are slack, so only the contacts move the bodies.
TEST_P(SpaceLiveChangesTest, JointEditsBetweenStepsDecideWhetherAPairMeets) {
    using rigid::constraint::DistanceJoint;
    struct Case {
        const char* edit;
        // The joint joins a and b (else a and the far body), ignoring or
        // not, in the space or not.
        bool onPair, ignoring, inSpace;
        std::function<void(DistanceJoint& j, Space& space, const core::Ref<Body>& b, const core::Ref<Body>& far)> apply;
        int32_t arbitersBefore, arbitersAfter;
    };
    const std::vector<Case> cases = {
        {"ignore cleared", true, true, true, [](DistanceJoint& j, auto&, auto&, auto&) { j.set_ignore(false); }, 0, 1},
        {"ignore set", true, false, true, [](DistanceJoint& j, auto&, auto&, auto&) { j.set_ignore(true); }, 1, 0},
        {"taken out of the space", true, true, true,
         [](DistanceJoint& j, auto&, auto&, auto&) { j.set_space(nullptr); }, 0, 1},
        {"put into the space", true, true, false,
         [](DistanceJoint& j, Space& space, auto&, auto&) { j.set_space(core::Ref<Space>(&space)); }, 1, 0},
        // An inactive joint stays on its bodies and still keeps them apart.
        {"deactivated", true, true, true, [](DistanceJoint& j, auto&, auto&, auto&) { j.set_active(false); }, 0, 0},
        {"moved off the pair", true, true, true,
         [](DistanceJoint& j, auto&, auto&, const core::Ref<Body>& far) { j.set_body2(far); }, 0, 1},
        {"moved onto the pair", false, true, true,
         [](DistanceJoint& j, auto&, const core::Ref<Body>& b, auto&) { j.set_body2(b); }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        auto space = makeSpace(0);
        auto a = bodyWith(boxPolygon(10, 10), 0, 0);
        auto b = bodyWith(boxPolygon(10, 10), 4, 0);
        auto far = bodyWith(boxPolygon(10, 10), 0, 100, BodyType::get_STATIC());
        for (const auto& body : {a, b, far}) space->get_bodies()->add(body);
        const auto slack = [](const core::Ref<Body>& p, const core::Ref<Body>& q) {
            return core::make<DistanceJoint>(p, q, Vec2::weak(), Vec2::weak(), 0, 1000);
        };
        for (const auto& body : {a, b}) slack(body, far)->set_space(space);
        auto j = slack(a, c.onPair ? b : far);
        j->set_ignore(c.ignoring);
        if (c.inSpace) j->set_space(space);
        for (int i = 0; i < 3; ++i) space->step(1.0 / 60);
        ASSERT_EQ(space->get_arbiters()->get_length(), c.arbitersBefore);
        c.apply(*j, *space, b, far);
        space->step(1.0 / 60);
        EXPECT_EQ(space->get_arbiters()->get_length(), c.arbitersAfter);
    }
}

core::Ref<Broadphase> tree() { return Broadphase::get_DYNAMIC_AABB_TREE(); }
core::Ref<Broadphase> sweep() { return Broadphase::get_SWEEP_AND_PRUNE(); }

INSTANTIATE_TEST_SUITE_P(Broadphases, SpaceLiveChangesTest, ::testing::Values(&tree, &sweep),
                         [](const auto& info) { return info.param == &tree ? "Tree" : "Sweep"; });

}  // namespace spacelivechanges
