// The public world: construction, gravity, lists, clearing, stepping and the
// faults a program can make with them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/Error.h"
#include "core/Record.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/callbacks/PreListener.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/phys/Compound.h"
#include "rigid/phys/CompoundList.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Broadphase.h"
#include "rigid/space/Space.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/space/RI_Component.h"
#include "support/FreshPhysics.h"
#include "support/RigidModel.h"

namespace space_test {

using rigid::geom::Vec2;
using rigid::phys::Body;
using rigid::phys::BodyType;
using rigid::space::Space;
using testsupport::bodyWith;
using testsupport::boxPolygon;

// Each test makes its own Space, puts bodies, compounds or listeners in its lists, and checks it
// through its public calls and, in places, through core::callMethod and the property calls. Tests
// of a refused call have two halves: the call must throw core::Error, and the values read
// afterwards must be the ones from before it. Step counts and elapsed time serve as evidence,
// since a refused step must move neither. Membership is checked from both ends, the list of the
// space and get_space() of the member, because the two must change together.
class SpaceTest : public testsupport::FreshPhysics {};

// Names no body type, so the body gets the default of bodyWith, while the static bodies below have
// to ask for theirs. The sleeping and gravity tests need bodies that can move.
core::Ref<Body> dynamicBox(double x = 0, double y = 0) { return bodyWith(boxPolygon(1, 1), x, y); }

TEST_F(SpaceTest, ANewSpaceHasItsDefaults) {
    auto space = core::make<Space>();
    EXPECT_EQ(space->get_gravity()->get_x(), 0);
    EXPECT_EQ(space->get_gravity()->get_y(), 0);
    EXPECT_EQ(space->get_broadphase(), rigid::space::Broadphase::get_DYNAMIC_AABB_TREE());
    EXPECT_TRUE(space->get_sortContacts());
    EXPECT_EQ(space->get_worldLinearDrag(), 0.015);
    EXPECT_EQ(space->get_worldAngularDrag(), 0.015);
    EXPECT_EQ(space->get_timeStamp(), 0);
    EXPECT_EQ(space->get_elapsedTime(), 0);
    EXPECT_EQ(space->get_bodies()->get_length(), 0);
    EXPECT_TRUE(space->get_world()->isStatic());
    // The static world body belongs to the space but is not in its list, so a new space has a
    // length of 0 and a walk over the bodies does not meet it.
    EXPECT_FALSE(space->get_bodies()->has(space->get_world()));
    // Views are made once.
    EXPECT_EQ(space->get_gravity(), space->get_gravity());
    EXPECT_EQ(space->get_userData(), space->get_userData());
    EXPECT_EQ(space->get_bodies(), space->get_bodies());
}

TEST_F(SpaceTest, AWeakGravityIsCopiedAndGivenBack) {
    // The reference is kept only to look at the vector after the call. A weak vector is used up by
    // the call that takes it, so g must not be read as a vector from then on.
    core::Ref<Vec2> g = Vec2::weak(1, -10);
    auto space = core::make<Space>(g);
    EXPECT_FALSE(g->ri_inner) << "a weak vector goes back to its pool";
    EXPECT_EQ(space->get_gravity()->get_y(), -10);
    core::Ref<Vec2> kept = Vec2::get(0, 5);
    auto other = core::make<Space>(kept);
    // The argument goes from 5 to 7 after construction. The space must still read 5, which shows
    // that the numbers were copied and not the reference.
    kept->set_y(7);
    EXPECT_EQ(other->get_gravity()->get_y(), 5) << "the space keeps no link to the argument";
}

TEST_F(SpaceTest, ChangingGravityWakesSleepingBodiesAtAnyDepth) {
    auto space = core::make<Space>();
    auto top = dynamicBox();
    auto nested = dynamicBox(10, 0);
    auto outer = core::make<rigid::phys::Compound>();
    auto inner = core::make<rigid::phys::Compound>();
    inner->get_bodies()->push(nested);
    // Builds the chain space, outer, inner, nested, so the body sits two compounds deep. A wake
    // that looked only at the direct bodies of the space would miss it.
    outer->get_compounds()->push(inner);
    space->get_bodies()->push(top);
    space->get_compounds()->push(outer);
    // With no gravity the boxes lie still, and 70 steps of 1/60 are about 1.17 seconds, long
    // enough for both to fall asleep.
    for (int i = 0; i < 70; ++i) space->step(1.0 / 60);
    // These are ASSERTs because bodies that never slept would pass the checks for waking below
    // without showing anything.
    ASSERT_TRUE(top->get_isSleeping());
    ASSERT_TRUE(nested->get_isSleeping());
    space->set_gravity(Vec2::weak(0, 0));
    EXPECT_TRUE(top->get_isSleeping()) << "the same gravity changes nothing";
    // Writes through the view instead of the setter. The view has to report the change to its
    // space, or the bodies would sleep on under the new gravity.
    space->get_gravity()->set_y(-10);
    EXPECT_FALSE(top->get_isSleeping());
    EXPECT_FALSE(nested->get_isSleeping());
}

TEST_F(SpaceTest, NonFiniteGravityIsRefused) {
    auto space = core::make<Space>(Vec2::weak(0, -10));
    // One bad value goes in through the view and one through the setter, so both paths need the
    // check. The old x of 0 must survive each.
    EXPECT_THROW(space->get_gravity()->set_x(std::nan("")), core::Error);
    EXPECT_EQ(space->get_gravity()->get_x(), 0);
    EXPECT_THROW(space->set_gravity(Vec2::weak(std::numeric_limits<double>::infinity(), 0)), core::Error);
    EXPECT_EQ(space->get_gravity()->get_x(), 0);
}

TEST_F(SpaceTest, EveryStepCountsEvenOnAnEmptySpace) {
    auto space = core::make<Space>();
    space->step(0.25);
    space->step(0.5, 0, 0);
    EXPECT_EQ(space->get_timeStamp(), 2);
    // 0.25 and 0.5 add up exactly in binary, so the sum can be compared with 0.75 without a
    // tolerance. The time stamp counts calls, not seconds, hence 2.
    EXPECT_EQ(space->get_elapsedTime(), 0.75);
}

TEST_F(SpaceTest, StepLengthsThatWouldBreakTheSimulationAreRefused) {
    auto space = core::make<Space>(Vec2::weak(0, -10));
    auto body = dynamicBox();
    space->get_bodies()->push(body);
    // NaN needs its own case: it compares false with everything, so a test for dt <= 0 would let
    // it through.
    for (double dt : {0.0, -1.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(space->step(dt), core::Error) << dt;
    }
    EXPECT_EQ(space->get_timeStamp(), 0) << "a refused step does nothing";
    // Negative iteration counts run no iterations.
    space->step(1.0 / 60, -5, -1);
    EXPECT_EQ(space->get_timeStamp(), 1);
    EXPECT_TRUE(std::isfinite(body->get_position()->get_y()));
    // Counts that are not numbers, through reflection, run none either.
    const core::Value args[] = {core::Value(1.0 / 60), core::Value(std::nan("")),
                                core::Value(-std::numeric_limits<double>::infinity())};
    // Reflection passes the counts as doubles. Turning NaN or an infinity into an int is undefined
    // in C++, so they have to be dealt with before any conversion.
    core::callMethod(*space, "step", std::span<const core::Value>(args, 3));
    EXPECT_EQ(space->get_timeStamp(), 2);
    EXPECT_TRUE(std::isfinite(body->get_position()->get_y()));
}

TEST_F(SpaceTest, BodiesJoinOnceAndMoveBetweenSpaces) {
    auto a = core::make<Space>();
    auto b = core::make<Space>();
    auto body = dynamicBox();
    a->get_bodies()->push(body);
    // The second push of the same body is accepted without an error and adds no second entry.
    a->get_bodies()->push(body);
    EXPECT_EQ(a->get_bodies()->get_length(), 1);
    EXPECT_EQ(body->get_space(), a);
    // No removal from a is needed first: joining b takes the body out of a, so a body is never
    // listed in both.
    b->get_bodies()->push(body);
    EXPECT_EQ(a->get_bodies()->get_length(), 0);
    EXPECT_EQ(b->get_bodies()->get_length(), 1);
    EXPECT_EQ(body->get_space(), b);
    body->set_space(nullptr);
    EXPECT_EQ(b->get_bodies()->get_length(), 0);
}

TEST_F(SpaceTest, ADynamicBodyWithoutMassIsRefused) {
    auto space = core::make<Space>();
    // A body with no shapes has nothing to take a mass from, and the default type is dynamic.
    auto empty = core::make<Body>();
    EXPECT_THROW(space->get_bodies()->push(empty), core::Error);
    // The refusal must come before either side is linked, so the list stays empty and the body
    // still has no space.
    EXPECT_EQ(space->get_bodies()->get_length(), 0);
    EXPECT_FALSE(empty->get_space());
}

TEST_F(SpaceTest, ClearEmptiesTheSpaceAndKeepsItsSettings) {
    auto space = core::make<Space>(Vec2::weak(0, -10));
    auto body = dynamicBox();
    space->get_bodies()->push(body);
    // 0.5 differs from the default of 0.015, so finding it after clear() shows that the setting
    // was kept and not made anew.
    space->set_worldLinearDrag(0.5);
    space->step(1.0 / 60);
    space->clear();
    EXPECT_EQ(space->get_timeStamp(), 0);
    EXPECT_EQ(space->get_elapsedTime(), 0);
    EXPECT_EQ(space->get_bodies()->get_length(), 0);
    EXPECT_EQ(space->get_liveBodies()->get_length(), 0);
    EXPECT_FALSE(body->get_space());
    EXPECT_EQ(space->get_gravity()->get_y(), -10);
    EXPECT_EQ(space->get_worldLinearDrag(), 0.5);
    // It can be filled and stepped again, the body in it again too.
    space->get_bodies()->push(body);
    space->step(1.0 / 60);
    EXPECT_EQ(space->get_timeStamp(), 1);
}

TEST_F(SpaceTest, ASpaceThatGoesLeavesItsMembersInNoSpace) {
    auto body = dynamicBox();
    auto listener = core::make<rigid::callbacks::InteractionListener>(
        rigid::callbacks::CbEvent::get_BEGIN(), rigid::callbacks::InteractionType::get_ANY(),
        core::Value(rigid::callbacks::CbType::get_ANY_BODY()), core::Value(rigid::callbacks::CbType::get_ANY_BODY()),
        nullptr);
    // Declared outside the block so that the list outlives the space it came from.
    core::Ref<rigid::phys::BodyList> list;
    {
        // The space ends with this block while the body, the listener and the list live on. If one
        // of them held the space strongly, it would survive and get_space() would still return it.
        auto space = core::make<Space>();
        space->get_bodies()->push(body);
        space->get_listeners()->push(listener);
        list = space->get_bodies();
    }
    EXPECT_FALSE(body->get_space());
    EXPECT_FALSE(listener->get_space());
    // The list the program kept is a plain list now.
    list->push(body);
    EXPECT_FALSE(body->get_space());
}

TEST_F(SpaceTest, InteractionTypeFollowsTheRules) {
    auto space = core::make<Space>();
    auto sensor = bodyWith(boxPolygon(1, 1));
    sensor->get_shapes()->at(0)->set_sensorEnabled(true);
    auto other = bodyWith(boxPolygon(1, 1), 5, 0);
    auto ground = bodyWith(boxPolygon(1, 1), 0, 0, BodyType::get_STATIC());
    auto wall = bodyWith(boxPolygon(1, 1), 0, 3, BodyType::get_STATIC());
    auto shapeOf = [](const core::Ref<Body>& b) { return b->get_shapes()->at(0); };
    // One sensor shape is enough to make the pair a sensor pair, though the other shape is an
    // ordinary one.
    EXPECT_EQ(space->interactionType(shapeOf(sensor), shapeOf(other)), rigid::callbacks::InteractionType::get_SENSOR());
    EXPECT_EQ(space->interactionType(shapeOf(other), shapeOf(ground)),
              rigid::callbacks::InteractionType::get_COLLISION());
    EXPECT_FALSE(space->interactionType(shapeOf(ground), shapeOf(wall))) << "two static bodies";
    auto second = core::make<rigid::shape::Circle>(1);
    other->get_shapes()->add(second);
    EXPECT_FALSE(space->interactionType(shapeOf(other), second)) << "two shapes of one body";
    auto loose = core::make<rigid::shape::Circle>(1);
    // A shape with no body is an error, unlike the two pairs above, which are valid questions with
    // null as the answer.
    EXPECT_THROW(space->interactionType(shapeOf(other), loose), core::Error);
}

TEST_F(SpaceTest, VisitsComeInTheirOrder) {
    auto space = core::make<Space>();
    auto top = dynamicBox();
    auto inner = dynamicBox(3, 0);
    auto outer = core::make<rigid::phys::Compound>();
    auto nested = core::make<rigid::phys::Compound>();
    nested->get_bodies()->push(inner);
    outer->get_compounds()->push(nested);
    space->get_bodies()->push(top);
    space->get_compounds()->push(outer);
    std::vector<core::Object*> seen;
    // Both visits share this recorder. It stores raw pointers, which stay valid because the test
    // holds a reference to each object.
    auto record = core::make<core::Function>([&seen](std::span<const core::Value> args) {
        seen.push_back(args[0].objectPtr());
        return core::Value();
    });
    space->visitBodies(record);
    // Bodies directly in the space come before those inside compounds, and below a compound comes
    // before the ones it contains.
    EXPECT_EQ(seen, (std::vector<core::Object*>{top.get(), inner.get()}));
    seen.clear();
    space->visitCompounds(record);
    EXPECT_EQ(seen, (std::vector<core::Object*>{outer.get(), nested.get()}));
    EXPECT_THROW(space->visitBodies(nullptr), core::Error);
}

TEST_F(SpaceTest, ReflectionReachesTheWorld) {
    auto space = core::make<Space>();
    const core::Value half(0.5);
    // Only the first argument is given, so the iteration counts fall back to their defaults.
    core::callMethod(*space, "step", std::span<const core::Value>(&half, 1));
    EXPECT_EQ(core::getProperty(*space, "timeStamp").asInt(), 1);
    core::setProperty(*space, "worldLinearDrag", core::Value(0.25));
    EXPECT_EQ(space->get_worldLinearDrag(), 0.25);
    EXPECT_EQ(space->classInfo().name(), "rigid.space.Space");
}

// Faults a handler can make: changing the world from the middle of a step,
// and changing it at the end of one.

TEST_F(SpaceTest, APreHandlerCannotChangeTheSpace) {
    auto space = core::make<Space>(Vec2::weak(0, -10));
    auto ground = bodyWith(boxPolygon(10, 1), 0, 0, BodyType::get_STATIC());
    auto box = dynamicBox(0, 0.9);
    // A sensor pair runs the PRE pass as a colliding one does.
    box->get_shapes()->at(0)->set_sensorEnabled(true);
    space->get_bodies()->push(ground);
    space->get_bodies()->push(box);
    int tries = 0;
    int refused = 0;
    // Each attempt has its own try block, so a refusal does not keep the next one from running.
    // One call of the handler should therefore add 1 to tries and 3 to refused.
    auto handler = core::make<core::Function>([&](std::span<const core::Value>) {
        ++tries;
        for (auto attempt : {0, 1, 2}) {
            try {
                if (attempt == 0) space->step(1.0 / 60);
                if (attempt == 1) space->clear();
                if (attempt == 2) box->set_space(nullptr);
            } catch (const core::Error&) {
                ++refused;
            }
        }
        return core::Value();
    });
    auto pre = core::make<rigid::callbacks::PreListener>(
        rigid::callbacks::InteractionType::get_SENSOR(), core::Value(rigid::callbacks::CbType::get_ANY_BODY()),
        core::Value(rigid::callbacks::CbType::get_ANY_BODY()), handler);
    space->get_listeners()->push(pre);
    space->step(1.0 / 60);
    // Without this, a handler that never ran would pass the next check as 0 == 3 * 0.
    ASSERT_GT(tries, 0);
    EXPECT_EQ(refused, 3 * tries);
    EXPECT_EQ(box->get_space(), space);
    space->step(1.0 / 60);
    // Only the two outer steps count. A step let through from inside the handler would push the
    // stamp above 2.
    EXPECT_EQ(space->get_timeStamp(), 2);
}

}  // namespace space_test
